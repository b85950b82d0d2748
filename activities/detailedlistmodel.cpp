#include "detailedlistmodel.h"

#include "core/kvimagehelper.h"
#include "service/tzendpoints.h"
#include "service/tzwebsocketmode.h"

#include <QColor>
#include <QSize>

DetailedListModel::DetailedListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_timer.setInterval(AvatarRetryMs);
    connect(&m_timer, &QTimer::timeout, this, &DetailedListModel::invokeUpdate);
}

QPixmap DetailedListModel::cachedAvatar(const QUrl &url)
{
    if (url.isEmpty())
        return QPixmap();
    const QString path = KvImageHelper::GetCachedFilePath(url);
    if (path.isEmpty())
        return QPixmap();
    const QUrl asUrl(path);
    return QPixmap(asUrl.isLocalFile() ? asUrl.toLocalFile() : path);
}

void DetailedListModel::setReceivers(const QList<RedPacketReceiver> &receivers)
{
    beginResetModel();
    m_receivers = receivers;
    m_avatarUrls.clear();
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    for (RedPacketReceiver &receiver : m_receivers) {
        const StudentRecord student = mode->GetStudentRecord(receiver.userId);
        receiver.name = student.name;
        const QString picture = GetStudentPictureUrl(student.thumb);
        m_avatarUrls << (picture.isEmpty() ? QUrl() : QUrl(picture));
        receiver.avatar = cachedAvatar(m_avatarUrls.last());
    }
    endResetModel();
}

int DetailedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_receivers.size();
}

int DetailedListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant DetailedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_receivers.size())
        return QVariant();
    const RedPacketReceiver &receiver = m_receivers.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case 0:
            return QString();
        case 1:
            return QStringLiteral("%1<font color=#999999>(%2)</font><br/><font color=#888888>%3</font>")
                .arg(receiver.name.toHtmlEscaped(), receiver.groupName.toHtmlEscaped(),
                     receiver.receiveTime.toHtmlEscaped());
        case 2:
            return QStringLiteral("%1积分").arg(receiver.value);
        }
        break;
    case Qt::DecorationRole:
        if (column != 0)
            break;
        if (receiver.avatar.isNull() && !m_timer.isActive())
            m_timer.start();
        return receiver.avatar;
    case Qt::ForegroundRole:
        return QColor(QStringLiteral("#020202"));
    case Qt::TextAlignmentRole:
        return column == 0 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        return QSize(20, 54);
    }
    return QVariant();
}

void DetailedListModel::invokeUpdate()
{
    // The avatars that were not downloaded when the list was set may be now.
    for (int row = 0; row < m_receivers.size(); ++row) {
        RedPacketReceiver &receiver = m_receivers[row];
        if (receiver.avatar.isNull())
            receiver.avatar = cachedAvatar(m_avatarUrls.at(row));
    }
    if (!m_receivers.isEmpty())
        emit dataChanged(index(0, 0), index(m_receivers.size() - 1, 0), {Qt::DecorationRole});
}
