/*
 * Draws the running packet from the channel client's figures and ends it on request. The client's
 * two change signals each redraw one part, the remaining amounts or the best grab, and every slot
 * fetches the client anew and copes with its absence. Finishing asks the server to cancel the
 * packet, tells the class and then leads on to the receivers.
 */
#include "redpacketstoppage.h"
#include "ui_redpacketstoppage.h"

#include "core/kvmessagebox.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include <QPointer>

RedPacketStopPage::RedPacketStopPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::RedPacketStopPage)
{
    ui->setupUi(this);
    title = tr("  红包游戏");
    // Drawn once by hand, because the signals connected below report later changes only.
    updatePacketInfo();
    updatePacketTopInfo();
    // The client of the class as it is now; one made later is not followed.
    if (TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient()) {
        connect(client, &TzWebsocketClient::redPacketTopInfoChanged, this, &RedPacketStopPage::updatePacketTopInfo);
        connect(client, &TzWebsocketClient::redPacketInfoChanged, this, &RedPacketStopPage::updatePacketInfo);
    }
}

RedPacketStopPage::~RedPacketStopPage()
{
    delete ui;
}

// The class's channel client goes when the class is left, also while this
// dialog is still open; read without the checks below, a gone client would
// crash the program.

void RedPacketStopPage::updatePacketInfo()
{
    const TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient();
    if (!client)
        return;
    const int total = client->GetRedPacketPoints();
    const int count = client->GetRedPacketCount();
    const RedPacketTopInfo top = client->GetRedPacketTopInfo();
    const int pointsLeft = total - top.totalPoints;
    const int packetsLeft = count - top.receipts;
    // Once either points or packets run out, both are shown as 0. With 100 points in 10 packets,
    // 40 points taken in 4 grabs show 60/100 and 6/10; after the tenth grab the line reads 0/100
    // and 0/10.
    if (pointsLeft > 0 && packetsLeft > 0) {
        ui->label_info->setText(
            tr("剩余 %1/%2 积分   |   剩余 %3/%4 红包").arg(pointsLeft).arg(total).arg(packetsLeft).arg(count));
    } else {
        ui->label_info->setText(tr("剩余 0/%1 积分   |   剩余 0/%2 红包").arg(total).arg(count));
    }
}

void RedPacketStopPage::updatePacketTopInfo()
{
    const TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient();
    const RedPacketTopInfo top = client ? client->GetRedPacketTopInfo() : RedPacketTopInfo(); // see updatePacketInfo
    // Without a best grab the hint is shown and the four labels are emptied, so nothing of an
    // earlier packet stays on the page.
    if (top.topPoints > 0) {
        TzWebsocketMode *mode = TzWebsocketMode::instance();
        const StudentRecord student = mode->GetStudentRecord(top.topUid);
        ui->label_tips->hide();
        ui->label_name->setText(student.name);
        ui->label_group->setText(mode->GetGroupNameById(student.groupId.toInt()));
        ui->label_get_points->setText(tr("%1积分").arg(top.topPoints));
        ui->label_time->setText(QStringLiteral("%1s").arg(top.topSeconds));
    } else {
        ui->label_tips->show();
        ui->label_name->clear();
        ui->label_group->clear();
        ui->label_get_points->clear();
        ui->label_time->clear();
    }
}

void RedPacketStopPage::on_pushButton_records_clicked()
{
    const TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient();
    if (client) // see updatePacketInfo
        emit showDetail(client->GetRedPacketId(), client->GetRedPacketTime());
}

void RedPacketStopPage::on_pushButton_finish_clicked()
{
    const TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient();
    if (!client) // see updatePacketInfo
        return;
    // Off until the reply, so that one packet is not cancelled twice at the same time.
    ui->pushButton_finish->setEnabled(false);
    QPointer<RedPacketStopPage> self(this);
    TzHttpFnc::instance()->cancelRedPacketAsync(
        client->GetUserIdFrom(), TzGlobalValue::GetPlanId(), client->GetRedPacketId(),
        [self](const QJsonObject &reply, const QString &errorText) {
            bool stopped = true;
            // A packet that had already ended counts as stopped, so the class gets the stop signal
            // in that case too. This is done before the page is tested, so closing the dialog does
            // not hold the signal back.
            if (errorText.isEmpty() || reply.value(QStringLiteral("code")).toVariant().toInt() == AlreadyEndedCode) {
                TzHttpFnc::instance()->SendStopRedPacketSignal();
            } else {
                KvMessageBox::showNotice(nullptr, tr("错误"), tr("停止红包失败[%1]").arg(errorText));
                stopped = false;
            }
            if (!self)
                return;
            self->ui->pushButton_finish->setEnabled(true);
            if (stopped) {
                emit self->gameFinished();
                // Takes the same way as a click by the teacher: showDetail goes out with the
                // packet's id and time.
                self->ui->pushButton_records->click();
            }
        });
}
