#pragma once

#include "redpacketreceiver.h"
#include "redpackettablemodel.h"

#include <QList>
#include <QTimer>
#include <QUrl>

// The receivers of one red packet, one row each: the avatar, the name with
// the group and the time, and the points grabbed. Once a missing avatar has
// been asked for, the avatars are repainted every few seconds, and those not
// downloaded yet are looked for again.
class DetailedListModel : public RedPacketTableModel<RedPacketReceiver>
{
    Q_OBJECT

public:
    static constexpr int AvatarRetryMs = 3000;

    explicit DetailedListModel(QObject *parent = nullptr);

    // Takes the names and avatars from the class roster.
    void setReceivers(const QList<RedPacketReceiver> &receivers);
    QList<RedPacketReceiver> receivers() const { return m_rows; }
    bool isRepainting() const { return m_timer.isActive(); }

public slots:
    void invokeUpdate();

private:
    QVariant rowData(const RedPacketReceiver &receiver, int column, int role) const override;
    static QPixmap cachedAvatar(const QUrl &url);

    QList<QUrl> m_avatarUrls;
    // Started by data() when it meets a missing avatar; never stopped.
    mutable QTimer m_timer;
};
