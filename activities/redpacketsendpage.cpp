/*
 * Takes the points and the number of packets, checks them while they are typed and sends the
 * packet in two steps: the server creates it and returns its id, then, after a short delay, it is
 * announced to the class. checkValid() decides for both the typing and the click whether the
 * entries may go out. The on_... slots are connected by name in setupUi(), so a slot and its
 * widget must be renamed together.
 */
#include "redpacketsendpage.h"
#include "ui_redpacketsendpage.h"

#include "redpacketbasedialg.h"

#include "core/kvmessagebox.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzjsonfields.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include <QDebug>
#include <QIntValidator>
#include <QPointer>
#include <QTimer>

namespace {

const QString Black = QStringLiteral("color:black;");
const QString Red = QStringLiteral("color:red;");
// Time the server is given to set the packet up before the class hears of it.
constexpr int AnnounceDelayMs = 500;

// Null while the page does not stand inside a red-packet dialog, so callers test the result before
// they use it.
RedPacketBaseDialg *frameOf(QWidget *page)
{
    return qobject_cast<RedPacketBaseDialg *>(page->window());
}

} // namespace

RedPacketSendPage::RedPacketSendPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::RedPacketSendPage)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    title = tr("  红包游戏");
    showInfoPanel = true;
    showRecordsButton = true;

    onlineCount = TzWebsocketMode::instance()->GetOnlineCount();
    ui->lineEdit_count->setPlaceholderText(tr("共%1人").arg(onlineCount));
    // One validator serves both fields. It still lets unfinished entries such as an empty field
    // stand, which is why checkValid() tests the range again.
    auto *validator = new QIntValidator(1, MaxInput, this);
    ui->lineEdit_points->setValidator(validator);
    ui->lineEdit_count->setValidator(validator);
    if (RedPacketBaseDialg *frame = frameOf(this))
        frame->showOnlineCount(onlineCount);
}

RedPacketSendPage::~RedPacketSendPage()
{
    delete ui;
}

void RedPacketSendPage::setPoints(int points)
{
    if (RedPacketBaseDialg *frame = frameOf(this))
        frame->showPoints(points);
    // The upper limit in checkValid() and the base of the quick fills for points.
    teacherPoints = points;
}

bool RedPacketSendPage::checkValid()
{
    bool pointsOk = false;
    bool countOk = false;
    const int points = ui->lineEdit_points->text().toInt(&pointsOk, 10);
    const int count = ui->lineEdit_count->text().toInt(&countOk, 10);
    // There must be at least one point for each packet. With 100 points of the teacher's, 50 in 10
    // packets pass; 5 in 10 packets and 120 in 10 packets fail. Empty or unreadable text fails
    // through its ok flag.
    const bool valid = pointsOk && countOk && points >= count && points <= teacherPoints && points <= MaxInput
        && count >= 1;
    ui->pushButton_ok->setEnabled(valid);
    // Both fields turn black, since a change in one can make good the other, which was marked red
    // earlier.
    if (valid) {
        ui->lineEdit_count->setStyleSheet(Black);
        ui->lineEdit_points->setStyleSheet(Black);
    }
    return valid;
}

void RedPacketSendPage::fieldChanged(QLineEdit *field, const QString &text)
{
    if (text.isEmpty()) {
        field->setStyleSheet(Black);
        ui->pushButton_ok->setEnabled(false);
        return;
    }
    field->setStyleSheet(checkValid() ? Black : Red);
}

void RedPacketSendPage::on_lineEdit_count_textChanged(const QString &text)
{
    fieldChanged(ui->lineEdit_count, text);
}

void RedPacketSendPage::on_lineEdit_points_textChanged(const QString &text)
{
    fieldChanged(ui->lineEdit_points, text);
}

void RedPacketSendPage::fillShare(QLineEdit *field, int total, int divisor)
{
    // Whole-number division, but never below 1: a quarter of 17 gives 4, a fifth of 3 gives 1
    // instead of 0. The new text runs through the same textChanged check as typing.
    field->setText(QString::number(qMax(total / divisor, 1)));
}

void RedPacketSendPage::on_pushButton_points_div_1_clicked()
{
    // The four buttons stand for a fifth, a quarter, a third and a half: 100 points give 20, 25,
    // 33 and 50.
    fillShare(ui->lineEdit_points, teacherPoints, 5);
}
void RedPacketSendPage::on_pushButton_points_div_2_clicked()
{
    fillShare(ui->lineEdit_points, teacherPoints, 4);
}
void RedPacketSendPage::on_pushButton_points_div_3_clicked()
{
    fillShare(ui->lineEdit_points, teacherPoints, 3);
}
void RedPacketSendPage::on_pushButton_points_div_4_clicked()
{
    fillShare(ui->lineEdit_points, teacherPoints, 2);
}
void RedPacketSendPage::on_pushButton_count_div_1_clicked()
{
    // The same shares of the online count, which is read once, when the page is built.
    fillShare(ui->lineEdit_count, onlineCount, 5);
}
void RedPacketSendPage::on_pushButton_count_div_2_clicked()
{
    fillShare(ui->lineEdit_count, onlineCount, 4);
}
void RedPacketSendPage::on_pushButton_count_div_3_clicked()
{
    fillShare(ui->lineEdit_count, onlineCount, 3);
}
void RedPacketSendPage::on_pushButton_count_div_4_clicked()
{
    fillShare(ui->lineEdit_count, onlineCount, 2);
}

void RedPacketSendPage::sendFailed(const QString &errorText)
{
    KvMessageBox::showNotice(nullptr, tr("错误"), tr("发送红包失败[%1]").arg(errorText));
}

void RedPacketSendPage::on_pushButton_ok_clicked()
{
    // The button looks ready before anything was typed: nothing out of
    // range reaches the server.
    if (!checkValid())
        return;
    // The sender's id is read from the message client; without one (the class
    // connection not up yet or gone) that read would crash.
    TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient();
    if (!client) {
        sendFailed(tr("Not connected to the class"));
        return;
    }
    // Off until done() runs, so a second click cannot create another packet during the request or
    // the delay.
    ui->pushButton_ok->setEnabled(false);
    const int points = ui->lineEdit_points->text().toInt(nullptr, 10);
    const int count = ui->lineEdit_count->text().toInt(nullptr, 10);
    QPointer<RedPacketSendPage> self(this);
    const auto done = [self](bool sent) {
        if (!self)
            return;
        self->ui->pushButton_ok->setEnabled(true);
        if (sent)
            emit self->redPacketSended();
    };
    TzHttpFnc::instance()->addRedPacketAsync(
        client->GetUserIdFrom(), TzGlobalValue::GetPlanId(), points, count,
        [done, points, count](const QJsonObject &reply, const QString &errorText) {
            if (!errorText.isEmpty()) {
                sendFailed(errorText);
                done(false);
                return;
            }
            const int id = TzJson::intValue(TzHttpFnc::GetResultObject(reply).value(QStringLiteral("redPacketId")));
            if (id <= 0) {
                // Announcing packet 0 would start a game nobody can grab.
                qWarning() << "[RedPacketSendPage] reply without a red packet id:" << reply;
                sendFailed(tr("The reply has no red packet id"));
                done(false);
                return;
            }
            // The timer belongs to the HTTP object, not to the page: the packet already exists at
            // the server, so it is announced even when the page is closed during the delay. done()
            // then finds no page and returns.
            QTimer::singleShot(AnnounceDelayMs, TzHttpFnc::instance(), [done, id, points, count] {
                TzHttpFnc::instance()->SendRedPacketSignal(id, points, count);
                done(true);
            });
        });
}
