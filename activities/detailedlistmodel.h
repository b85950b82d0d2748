#pragma once

#include "redpacketreceiver.h"

#include <QAbstractTableModel>
#include <QList>
#include <QTimer>
#include <QUrl>

// The receivers of one red packet, one row each: the avatar, the name with
// the group and the time, and the points grabbed. Avatars that are not
// downloaded yet are looked for again every few seconds until all are there.
class DetailedListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int AvatarRetryMs = 3000;
    // A picture the loader has given up on is not asked for for ever.
    static constexpr int MaxAvatarRetries = 20;

    explicit DetailedListModel(QObject *parent = nullptr);

    // Takes the names and avatars from the class roster.
    void setReceivers(const QList<RedPacketReceiver> &receivers);
    QList<RedPacketReceiver> receivers() const { return m_receivers; }
    bool isRetryingAvatars() const { return m_timer.isActive(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public slots:
    void invokeUpdate();

private:
    static QPixmap cachedAvatar(const QUrl &url);

    QList<RedPacketReceiver> m_receivers;
    QList<QUrl> m_avatarUrls;
    // Started by data() when it meets a missing avatar.
    mutable QTimer m_timer;
    int m_retries = 0;
};
