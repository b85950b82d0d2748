#pragma once

#include "redpacketreceiver.h"

#include <QAbstractTableModel>
#include <QList>
#include <QTimer>
#include <QUrl>

// The receivers of one red packet, one row each: the avatar, the name with
// the group and the time, and the points grabbed. Once a missing avatar has
// been asked for, the avatars are repainted every few seconds, and those not
// downloaded yet are looked for again.
class DetailedListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int AvatarRetryMs = 3000;

    explicit DetailedListModel(QObject *parent = nullptr);

    // Takes the names and avatars from the class roster.
    void setReceivers(const QList<RedPacketReceiver> &receivers);
    QList<RedPacketReceiver> receivers() const { return m_receivers; }
    bool isRepainting() const { return m_timer.isActive(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public slots:
    void invokeUpdate();

private:
    static QPixmap cachedAvatar(const QUrl &url);

    QList<RedPacketReceiver> m_receivers;
    QList<QUrl> m_avatarUrls;
    // Started by data() when it meets a missing avatar; never stopped.
    mutable QTimer m_timer;
};
