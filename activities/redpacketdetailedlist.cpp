/*
 * Shows who received shares of one red packet. load() sends a request and returns; its callback
 * later turns the reply into rows for the model and a summary for the surrounding dialog. A model
 * reset makes checkEmpty() show or hide the notice that lies over the rows. A request counter and
 * a guarded pointer keep late replies from touching a list that has moved on or is gone.
 */
#include "redpacketdetailedlist.h"

#include "detailedlistmodel.h"
#include "detaillistitemdelegate.h"
#include "packetlistpainter.h"
#include "redpacketbasedialg.h"
#include "redpacketsendemptypage.h"

#include "core/kvmessagebox.h"
#include "service/tzhttpfnc.h"
#include "service/tzjsonfields.h"
#include "service/tzwebsocketmode.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

RedPacketDetailedList::RedPacketDetailedList(QWidget *parent)
    : QTableView(parent)
    , m_model(new DetailedListModel(this))
    , m_delegate(new DetailListItemDelegate(this))
{
    title = tr("红包记录");
    showBackButton = true;
    showCountBar = true;
    setModel(m_model);
    setItemDelegate(m_delegate);
    PacketListPainter::setUpView(this, {40, 300, 60});
    connect(this, &QTableView::clicked, this, &RedPacketDetailedList::cellClicked);
    connect(m_model, &QAbstractItemModel::modelReset, this, &RedPacketDetailedList::checkEmpty);

    // A child of the viewport, so it covers the row area; no layout manages it, hence the resizing
    // by hand here and in resizeEvent().
    m_emptyOverlay = new RedPacketSendEmptyPage(viewport());
    m_emptyOverlay->setObjectName(QStringLiteral("emptyOverlay"));
    m_emptyOverlay->setMessage(tr("还没有学生领取~"));
    m_emptyOverlay->setButtonVisible(false);
    m_emptyOverlay->resize(viewport()->size());
    // No reset has happened yet, so the first state has to be set directly.
    checkEmpty();
}

void RedPacketDetailedList::load(int redPacketId, const QString &dateStr)
{
    m_redPacketId = redPacketId;
    // Numbers the requests: if packet A is opened as 1 and B as 2, A's late reply still carries 1,
    // differs from m_request and is dropped.
    const int request = ++m_request;
    // Turns null when the list is destroyed, which can happen while the request is under way.
    QPointer<RedPacketDetailedList> self(this);
    TzHttpFnc::instance()->getRedPacketReceiveListAsync(
        redPacketId, [self, request, dateStr](const QJsonObject &reply, const QString &errorText) {
            // Comes before the check of self and so uses no member: the notice has no parent, and
            // tr() is static.
            if (!errorText.isEmpty()) {
                KvMessageBox::showNotice(nullptr, tr("错误"), tr("红包详细列表获取失败[%1]").arg(errorText));
                return;
            }
            // A reply for a packet opened earlier that comes in after the newer
            // one would show another packet's receivers and summary under this
            // packet's date.
            if (!self || request != self->m_request)
                return;
            TzWebsocketMode *mode = TzWebsocketMode::instance();
            const QJsonArray data = TzHttpFnc::GetResultObject(reply).value(QStringLiteral("data")).toArray();
            QList<RedPacketReceiver> receivers;
            int total = 0;
            int grabbed = 0;
            for (const QJsonValue &item : data) {
                const QJsonObject object = item.toObject();
                const int uid = TzJson::intValue(object.value(QStringLiteral("fk_user")));
                const int value = TzJson::intValue(object.value(QStringLiteral("value")));
                // Added before the skip below, so the total covers unclaimed shares too. With
                // shares of 5, 3 and 2 points and the last one unclaimed, the summary tells of 3
                // packets, 10 points and 2 receivers.
                total += value;
                if (uid == 0)
                    continue; // a share nobody grabbed
                ++grabbed;
                RedPacketReceiver receiver;
                receiver.userId = uid;
                receiver.value = value;
                receiver.receiveTime = object.value(QStringLiteral("receive_time")).toVariant().toString();
                // The reply is not asked for a group; it comes from the roster as it stands when
                // the reply arrives.
                receiver.groupName = mode->GetGroupNameById(mode->GetStudentRecord(uid).groupId.toInt());
                receivers << receiver;
            }
            if (auto *model = qobject_cast<DetailedListModel *>(self->model()))
                model->setReceivers(receivers);
            // Inside the red-packet dialog window() is its frame; placed elsewhere the cast gives
            // null and just the summary is left out.
            if (auto *frame = qobject_cast<RedPacketBaseDialg *>(self->window())) {
                frame->showSummary(tr("%1个红包 共%2积分 %3人领取").arg(data.size()).arg(total).arg(grabbed), dateStr);
            }
            qDebug().noquote() << QJsonDocument(reply).toJson(QJsonDocument::Compact);
        });
}

void RedPacketDetailedList::cellClicked(const QModelIndex &index)
{
    qDebug() << "[RedPacketDetailedList] clicked row" << index.row() << "column" << index.column();
}

void RedPacketDetailedList::checkEmpty()
{
    m_emptyOverlay->setVisible(m_model->rowCount() == 0);
}

void RedPacketDetailedList::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    m_emptyOverlay->resize(viewport()->size());
}
