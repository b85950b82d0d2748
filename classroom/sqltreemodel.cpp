#include "sqltreemodel.h"

#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"
#include "video/studentviewmanager.h"

#include <QBrush>
#include <QColor>

namespace {

constexpr int GroupCount = 4;
constexpr quintptr StudentMark = 1;

} // namespace

SqlTreeModel *SqlTreeModel::instance()
{
    static SqlTreeModel *model = [] {
        auto *created = new SqlTreeModel;
        // A tile's "cancel speaking" sends the student's signal through the model.
        QObject::connect(StudentViewManager::instance(), &StudentViewManager::studentSignalRequested, created,
                         &SqlTreeModel::SendStudentSignal);
        return created;
    }();
    return model;
}

void SqlTreeModel::ConnectRoster()
{
    TzWebsocketMode *roster = TzWebsocketMode::instance();
    const auto unique = Qt::UniqueConnection;
    connect(roster, &TzWebsocketMode::clearAll, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::studentGroupInfoRefresh, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::endInsertOnline, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::endRemoveOnline, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::endMoveOnline, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::updateOnline, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::endInsertOffline, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::endRemoveOffline, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::endMoveOffline, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::updateOffline, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::endInsertTourist, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::endRemoveTourist, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::endMoveTourist, this, &SqlTreeModel::resetAll, unique);
    connect(roster, &TzWebsocketMode::updateTourist, this, &SqlTreeModel::resetAll, unique);
}

void SqlTreeModel::SendStudentSignal(int uid, int token, bool noNeedRejoin)
{
    emit agora_noneed_rejoin(noNeedRejoin);
    TzHttpFnc::instance()->SendStopSpeakingSignal(uid, QString::asprintf("%05x", token));
}

void SqlTreeModel::resetAll()
{
    beginResetModel();
    endResetModel();
}

int SqlTreeModel::groupOfRow(int row)
{
    return (row + 1) * 0x100;
}

QModelIndex SqlTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    if (!parent.isValid())
        return createIndex(row, column, quintptr(groupOfRow(row)));
    return createIndex(row, column, parent.internalId() | StudentMark);
}

QModelIndex SqlTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || !(child.internalId() & 0xff))
        return QModelIndex();
    const int group = int(child.internalId() & 0xff00);
    return createIndex(group / 0x100 - 1, 0, quintptr(group));
}

int SqlTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return GroupCount;
    if (parent.column() != 0 || (parent.internalId() & 0xff))
        return 0;
    const TzWebsocketMode *roster = TzWebsocketMode::instance();
    switch (int(parent.internalId())) {
    case Online:
        return roster->GetOnlineCount();
    case Offline:
        return roster->GetOfflineCount();
    case Tourist:
        return roster->GetTouristCount();
    default:
        return 0;
    }
}

int SqlTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QString SqlTreeModel::groupTitle(int group) const
{
    switch (group) {
    case Online:
        return tr("Online");
    case Offline:
        return tr("Offline");
    case Assistant:
        return tr("Assistant");
    case Tourist:
        return tr("Tourist");
    default:
        return QString();
    }
}

QVariant SqlTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int group = int(index.internalId() & 0xff00);
    if (index.internalId() & 0xff)
        return studentData(group, index.row(), role);
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral(" %1 ( %2 )").arg(groupTitle(group)).arg(rowCount(index));
    case GroupTitleRole:
        return groupTitle(group);
    case GroupHeaderRole:
        return true;
    default:
        return QVariant();
    }
}

QVariant SqlTreeModel::studentData(int group, int row, int role) const
{
    const TzWebsocketMode *roster = TzWebsocketMode::instance();
    int uid = -1;
    if (group == Online)
        uid = roster->GetOnlineUidTokenAt(row).uid();
    else if (group == Offline)
        uid = roster->GetOfflineUidAt(row);
    else if (group == Tourist)
        uid = roster->GetTouristUidTokenAt(row).uid();
    const StudentRecord record = roster->GetStudentRecord(uid);
    switch (role) {
    case Qt::DisplayRole: {
        QString name = record.displayName();
        if (name.isEmpty())
            name = group == Tourist ? tr("Tourist") : QString::number(uid);
        // The groups come with the class; a student out of them shows alone.
        QString groupName = roster->GetGroupNameById(record.groupId.toInt());
        if (groupName.isEmpty())
            groupName = record.groupName;
        return groupName.isEmpty() ? name : QStringLiteral("%1（%2）").arg(name, groupName);
    }
    case Qt::ForegroundRole:
        return group == Offline ? QBrush(QColor(0x99, 0x99, 0x99)) : QBrush(QColor(0x33, 0x33, 0x33));
    case UidRole:
        return uid;
    case GroupTitleRole:
        return QString();
    case GroupHeaderRole:
        return false;
    default:
        return QVariant();
    }
}
