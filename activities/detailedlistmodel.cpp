#include "detailedlistmodel.h"

#include "core/kvimagehelper.h"
#include "service/tzendpoints.h"
#include "service/tzwebsocketmode.h"

DetailedListModel::DetailedListModel(QObject *parent)
    : RedPacketTableModel(3, parent)
{
    m_timer.setInterval(AvatarRetryMs);
    connect(&m_timer, &QTimer::timeout, this, &DetailedListModel::invokeUpdate);
}

QPixmap DetailedListModel::cachedAvatar(const QUrl &url)
{
    if (url.isEmpty())
        return QPixmap();
    const QString path = KvImageHelper::GetCachedFilePath(url);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

void DetailedListModel::setReceivers(const QList<RedPacketReceiver> &receivers)
{
    QList<RedPacketReceiver> rows = receivers;
    m_avatarUrls.clear();
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    for (RedPacketReceiver &receiver : rows) {
        const StudentRecord student = mode->GetStudentRecord(receiver.userId);
        receiver.name = student.name;
        // Joining every picture to the account address would break absolute ones (see GetStudentPictureUrl).
        const QString picture = GetStudentPictureUrl(student.thumb);
        m_avatarUrls << (picture.isEmpty() ? QUrl() : QUrl(picture));
        receiver.avatar = cachedAvatar(m_avatarUrls.last());
    }
    setRows(rows);
}

QVariant DetailedListModel::rowData(const RedPacketReceiver &receiver, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case 0:
            return QString();
        case 1:
            // The row is laid out as HTML: unescaped, a name holding "<" or "&"
            // would lose part of itself or change how the row is drawn.
            return QStringLiteral("%1<font color=#999999>(%2)</font><br/><font color=#888888>%3</font>")
                .arg(receiver.name.toHtmlEscaped(), receiver.groupName.toHtmlEscaped(),
                     receiver.receiveTime.toHtmlEscaped());
        case 2:
            return tr("%1积分").arg(receiver.value);
        }
        break;
    case Qt::DecorationRole:
        if (column != 0)
            break;
        if (receiver.avatar.isNull() && !m_timer.isActive())
            m_timer.start();
        return receiver.avatar;
    case Qt::TextAlignmentRole:
        return column == 0 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return QVariant();
}

void DetailedListModel::invokeUpdate()
{
    // The avatars that were not downloaded when the list was set may be now.
    for (int row = 0; row < m_rows.size(); ++row) {
        RedPacketReceiver &receiver = m_rows[row];
        if (receiver.avatar.isNull())
            receiver.avatar = cachedAvatar(m_avatarUrls.at(row));
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, 0), {Qt::DecorationRole});
}
