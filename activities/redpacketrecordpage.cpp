#include "redpacketrecordpage.h"

#include "packetlistpainter.h"
#include "recorditemdelegate.h"
#include "recordmodel.h"
#include "redpacketdialog.h"

#include "core/kvmessagebox.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzjsonfields.h"
#include "service/tzwebsocketclient.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

RedPacketRecordPage::RedPacketRecordPage(QWidget *parent)
    : QTableView(parent)
    , m_model(new RecordModel(this))
    , m_delegate(new RecordItemDelegate(this))
{
    title = tr("红包记录");
    showBackButton = true;
    setModel(m_model);
    setItemDelegate(m_delegate);
    // The points column 90 px wide, not 60, the room taken from the time
    // column: at 60 px "-250积分" wrapped into "-250积" over "分". 90 px hold
    // six-figure sums on one line.
    PacketListPainter::setUpView(this, {40, 230, 90, 40});
    connect(this, &QTableView::clicked, this, &RedPacketRecordPage::cellClicked);
    refresh();
}

void RedPacketRecordPage::refresh()
{
    // The class's channel client goes when the class is left, also while this
    // dialog is still open; asked for the user id then, a gone client would
    // crash the program. It is the signed-in teacher's id.
    const TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient();
    const int userId = client ? client->GetUserIdFrom() : GetUserDataUid().toInt();
    const int request = ++m_request;
    QPointer<RedPacketRecordPage> self(this);
    TzHttpFnc::instance()->getRedPacketListAsync(
        userId, TzGlobalValue::GetPlanId(), [self, request](const QJsonObject &reply, const QString &errorText) {
            if (!errorText.isEmpty()) {
                KvMessageBox::showNotice(nullptr, tr("错误"), tr("红包列表获取失败[%1]").arg(errorText));
                return;
            }
            // The list is asked for again on every showing; a reply that comes
            // in after a newer one would put back an old list, and an old empty
            // one would switch to the "no red packet yet" page although packets
            // were sent since.
            if (!self || request != self->m_request)
                return;
            QList<RedPacketRecord> records;
            const QJsonArray data = TzHttpFnc::GetResultObject(reply).value(QStringLiteral("data")).toArray();
            for (const QJsonValue &item : data) {
                const QJsonObject object = item.toObject();
                RedPacketRecord record;
                record.createTime = object.value(QStringLiteral("create_time")).toVariant().toString();
                record.value = TzJson::intValue(object.value(QStringLiteral("value")));
                record.id = TzJson::intValue(object.value(QStringLiteral("pk_red_packet")));
                records << record;
            }
            if (auto *model = qobject_cast<RecordModel *>(self->model())) {
                model->setRecords(records);
                if (records.isEmpty())
                    emit self->recordEmpty();
            }
            qDebug().noquote() << QJsonDocument(reply).toJson(QJsonDocument::Compact);
        });
}

void RedPacketRecordPage::cellClicked(const QModelIndex &index)
{
    const int id = index.data(RecordModel::IdRole).toInt();
    const QString date = index.data(RecordModel::CreateTimeRole).toString();
    if (dialog)
        dialog->openDetail(id, date);
}
