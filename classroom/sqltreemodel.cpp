/*
 * Presents the class roster as a two-level tree: four fixed group headers, with student rows under
 * three of them. The roster announces a change by a begin and an end signal, and the model turns
 * these into Qt's begin and end calls. m_counts holds the number of rows the views have been told
 * of and is what rowCount() answers, while a row's contents are read live from the roster by row
 * number. If the two counts disagree after a change, the model resets itself. ConnectRoster() has
 * to be called before the model follows the roster.
 */
#include "sqltreemodel.h"

#include "studentrole.h"

#include "service/rostergroupsignals.h"
#include "service/tzwebsocketmode.h"
#include "video/studentviewmanager.h"

#include <QDebug>

namespace {

// One more than the lists: the header at row 2 has no list behind it.
constexpr int GroupCount = 4;

// Drops the low byte, which marks a student row: both 0x201 (a student) and 0x200 (its header)
// give 0x200.
int groupOf(quintptr internalId)
{
    return int(internalId & 0xff00);
}

// The teacher's remark name, then the name in parentheses when it differs
// (so without a remark name, the name in parentheses).
QString displayName(const StudentRecord &student)
{
    // A remark name "Ann" with the name "Annette" gives "Ann(Annette)"; two equal names are shown
    // once. Both parts go in through one arg() call, so a "%2" inside a remark name stays plain
    // text.
    return QStringLiteral("%1%2").arg(
        student.ramarkName, student.ramarkName == student.name ? QString() : QStringLiteral("(%1)").arg(student.name));
}

bool isStudentId(quintptr internalId)
{
    return (internalId & 0xff) != 0;
}

} // namespace

SqlTreeModel *SqlTreeModel::instance()
{
    // Made at the first call and kept for the rest of the program. The connection sits inside the
    // initialiser so that it is made exactly once.
    static SqlTreeModel *model = [] {
        auto *created = new SqlTreeModel;
        // A tile's "cancel speaking" sends the student's signal through the model.
        QObject::connect(StudentViewManager::instance(), &StudentViewManager::studentSignalRequested, created,
                         &SqlTreeModel::SendStudentSignal);
        return created;
    }();
    return model;
}

SqlTreeModel::SqlTreeModel(QObject *parent)
    : SqlBaseModel(parent)
    , m_statusOrder{{0, 0}, {6, 10}, {1, 20}, {5, 30}, {4, 41}, {3, 42}, {2, 43}}
{
    // Filled at construction because rowCount() reads m_counts, and a view may ask before
    // ConnectRoster() is called.
    for (int list = 0; list < ListCount; ++list)
        m_counts[list] = actualCount(List(list));
}

void SqlTreeModel::ConnectRoster()
{
    // Connected again at the next class entry, every roster change would
    // reach the model once per class entered so far, and the views would be
    // told of each row that many times.
    if (m_connected)
        return;
    m_connected = true;
    TzWebsocketMode *mode = roster();
    connect(mode, &TzWebsocketMode::loadInfo, this, &SqlTreeModel::ResetAll);
    connect(mode, &TzWebsocketMode::clearAll, this, &SqlTreeModel::ResetAll);

    // Each group's seven notifications go to that group's slots.
    struct GroupSlots
    {
        void (SqlTreeModel::*beginInsert)(int, int);
        void (SqlTreeModel::*beginRemove)(int, int);
        void (SqlTreeModel::*beginMove)(int, int, int);
        void (SqlTreeModel::*update)(int, int);
        // One slot ends inserts, removals and moves alike, since m_open remembers which kind was
        // begun.
        void (SqlTreeModel::*end)();
    };
    // Indexed by list number in the loop below, so the rows must stay in the order online,
    // offline, tourist.
    static const GroupSlots groupSlots[ListCount] = {
        {&SqlTreeModel::OnBeginInsertOnline, &SqlTreeModel::OnBeginRemoveOnline, &SqlTreeModel::OnBeginMoveOnline,
         &SqlTreeModel::OnUpdateOnline, &SqlTreeModel::onEndOnline},
        {&SqlTreeModel::OnBeginInsertOffline, &SqlTreeModel::OnBeginRemoveOffline, &SqlTreeModel::OnBeginMoveOffline,
         &SqlTreeModel::OnUpdateOffline, &SqlTreeModel::onEndOffline},
        {&SqlTreeModel::OnBeginInsertTourist, &SqlTreeModel::OnBeginRemoveTourist, &SqlTreeModel::OnBeginMoveTourist,
         &SqlTreeModel::OnUpdateTourist, &SqlTreeModel::onEndTourist},
    };
    // The loop casts a list number straight to a roster group. If the two enums were numbered
    // differently, one group's signals would drive another group's rows, so this stops the build
    // instead.
    static_assert(int(OnlineList) == RosterGroupSignals::Online && int(OfflineList) == RosterGroupSignals::Offline
                      && int(TouristList) == RosterGroupSignals::Tourist,
                  "the model's lists in the roster's order");
    for (int list = 0; list < ListCount; ++list) {
        const RosterGroupSignals &from = RosterGroupSignals::of(RosterGroupSignals::Group(list));
        const GroupSlots &to = groupSlots[list];
        connect(mode, from.beginInsert, this, to.beginInsert);
        connect(mode, from.endInsert, this, to.end);
        connect(mode, from.beginRemove, this, to.beginRemove);
        connect(mode, from.endRemove, this, to.end);
        connect(mode, from.beginMove, this, to.beginMove);
        connect(mode, from.endMove, this, to.end);
        connect(mode, from.update, this, to.update);
    }
    // Nothing followed the roster before: without this the views keep the
    // rows counted when the model was made (none, or another class's) until
    // a later change finds the difference.
    ResetAll();
}

// List changes ------------------------------------------------------------

int SqlTreeModel::headerRow(List list)
{
    // Lists 0 and 1 have their headers at the same rows; the tourist list, number 2, has its
    // header at row 3.
    return list == TouristList ? 3 : int(list);
}

// The roster's own count, which can differ from m_counts while a change is open.
int SqlTreeModel::actualCount(List list) const
{
    switch (list) {
    case OnlineList:
        return roster()->GetOnlineCount();
    case OfflineList:
        return roster()->GetOfflineCount();
    case TouristList:
        return roster()->GetTouristCount();
    default:
        return 0;
    }
}

void SqlTreeModel::ResetAll()
{
    // The rows the views are told of are counted afresh, and a change still
    // open is dropped with the old rows: its end, coming after the reset,
    // would tell the views again of rows the reset already showed them.
    beginResetModel();
    // Done between the begin and end calls, because the views ask for the row counts again as soon
    // as the reset ends.
    for (int list = 0; list < ListCount; ++list) {
        m_counts[list] = actualCount(List(list));
        m_open[list] = Change::None;
    }
    endResetModel();
}

// Finishes a change whose end signal did not arrive before the next begin, since Qt needs every
// begin call matched by its own end call. endChange() may reset the model and so change m_counts,
// which is why callers check their range only after this call.
void SqlTreeModel::closeOpenChange(List list)
{
    if (m_open[list] == Change::None)
        return;
    qWarning() << "[SqlTreeModel] a change of group" << headerRow(list) << "was never ended";
    endChange(list);
}

void SqlTreeModel::beginInsert(List list, int first, int last)
{
    closeOpenChange(list);
    // With 5 known rows, first = 5 appends after the last one and is accepted, while first = 6
    // would leave a gap and is marked broken.
    if (first < 0 || last < first || first > m_counts[list]) {
        // Nothing to insert, or not where the views have rows: caught up at the end.
        m_open[list] = Change::Broken;
        return;
    }
    beginInsertRows(header(list), first, last);
    m_open[list] = Change::Insert;
    // Both ends are included: rows 5 to 6 are 2 rows. The size is kept until endChange(), because
    // the end signal carries no range.
    m_openSize[list] = last - first + 1;
}

void SqlTreeModel::beginRemove(List list, int first, int last)
{
    closeOpenChange(list);
    // Stricter than for an insert, as the rows must exist: with 5 known rows the highest valid
    // `last` is 4.
    if (first < 0 || last < first || last >= m_counts[list]) {
        m_open[list] = Change::Broken;
        return;
    }
    beginRemoveRows(header(list), first, last);
    m_open[list] = Change::Remove;
    m_openSize[list] = last - first + 1;
}

// Closes whatever change is open for this list and then compares the known count with the
// roster's. A broken change made no begin call to Qt, so it gets no end call either and relies on
// that comparison. An end signal that arrives with nothing open, for instance after a reset, goes
// through the same comparison.
void SqlTreeModel::endChange(List list)
{
    const Change change = m_open[list];
    // Cleared first, because Qt's end calls below notify the views at once and the change must no
    // longer count as open by then.
    m_open[list] = Change::None;
    switch (change) {
    case Change::Insert:
        // The count has to change before endInsertRows(), since views call rowCount() while they
        // handle its signal. The removal below follows the same order.
        m_counts[list] += m_openSize[list];
        endInsertRows();
        break;
    case Change::Remove:
        m_counts[list] -= m_openSize[list];
        endRemoveRows();
        break;
    case Change::Move:
        endMoveRows();
        break;
    case Change::Broken:
    case Change::None:
        break;
    }
    // If the views know 5 rows and the roster gained one through an insert that was marked broken,
    // 5 != 6 leads to a reset. The move case leaves the count alone, so it passes here as long as
    // the roster's count is the same.
    if (m_counts[list] != actualCount(list)) {
        qWarning() << "[SqlTreeModel] group" << headerRow(list) << "holds" << actualCount(list)
                   << "rows, the views know" << m_counts[list] << "; reset";
        ResetAll();
    }
}

void SqlTreeModel::update(List list, int first, int last)
{
    first = qMax(first, 0);
    // Limits the range to rows the views know: with 5 rows, an update of 3 to 9 becomes 3 to 4.
    // For an empty list `last` becomes -1 and nothing is emitted.
    last = qMin(last, m_counts[list] - 1);
    if (last < first)
        return;
    const QModelIndex parent = header(list);
    // The empty role list tells the views that any role may have changed.
    emit dataChanged(index(first, 0, parent), index(last, 0, parent), {});
}

void SqlTreeModel::OnBeginInsertOnline(int first, int last)
{
    beginInsert(OnlineList, first, last);
}

void SqlTreeModel::OnBeginRemoveOnline(int first, int last)
{
    beginRemove(OnlineList, first, last);
}

void SqlTreeModel::OnBeginMoveOnline(int first, int last, int destination)
{
    closeOpenChange(OnlineList);
    const QModelIndex parent = header(OnlineList);
    // The destination is the row before which the moved rows land, so it may equal the row count,
    // meaning behind the last row.
    const bool valid = first >= 0 && last >= first && last < m_counts[OnlineList] && destination >= 0
        && destination <= m_counts[OnlineList];
    // beginMoveRows() is reached only with a valid range. It can still refuse: moving rows 2 to 3
    // to destination 4 would leave them where they are, so it returns false. endMoveRows() must
    // not follow then, hence the broken mark.
    m_open[OnlineList] = valid && beginMoveRows(parent, first, last, parent, destination) ? Change::Move
                                                                                          : Change::Broken;
}

void SqlTreeModel::OnUpdateOnline(int first, int last)
{
    update(OnlineList, first, last);
}

void SqlTreeModel::OnBeginInsertOffline(int first, int last)
{
    beginInsert(OfflineList, first, last);
}

void SqlTreeModel::OnBeginRemoveOffline(int first, int last)
{
    beginRemove(OfflineList, first, last);
}

void SqlTreeModel::OnBeginMoveOffline(int, int, int)
{
    // The roster never moves offline rows.
}

void SqlTreeModel::OnUpdateOffline(int first, int last)
{
    update(OfflineList, first, last);
}

void SqlTreeModel::OnBeginInsertTourist(int first, int last)
{
    beginInsert(TouristList, first, last);
}

void SqlTreeModel::OnBeginRemoveTourist(int first, int last)
{
    beginRemove(TouristList, first, last);
}

void SqlTreeModel::OnBeginMoveTourist(int, int, int)
{
    // The roster never moves visitor rows.
}

void SqlTreeModel::OnUpdateTourist(int first, int last)
{
    update(TouristList, first, last);
}

// The tree ----------------------------------------------------------------

QModelIndex SqlTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // Only a place the tree has gets an index, as Qt's views and proxies
    // expect: past a group's rows an index would read a roster row the views
    // were not told of (inside a change), a fifth top-level row would be a
    // group header of no group, and under a student row it would name a
    // child whose parent is the group, not that row.
    if (!parent.isValid()) {
        if (row < 0 || row >= GroupCount || column != 0)
            return QModelIndex();
        // The id carries the group in its second byte: row 0 gets 0x100 and row 3 gets 0x400. The
        // low byte stays 0, which is how isStudentId() recognises a header.
        return createIndex(row, column, quintptr((row + 1) * 0x100));
    }
    if (row < 0 || column < 0) {
        qDebug().nospace() << "SqlTreeModel index -1 -1, parent:" << ' ' << parent << " isvalid:" << ' '
                           << parent.isValid();
        return QModelIndex();
    }
    if (column != 0 || isStudentId(parent.internalId()) || row >= rowCount(parent))
        return QModelIndex();
    // All students of a group share one id, such as 0x101 in the first group, and only the row
    // number tells them apart. An index therefore names a place in the list, not a particular
    // student.
    return createIndex(row, column, parent.internalId() + 1);
}

QModelIndex SqlTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || !isStudentId(child.internalId()))
        return QModelIndex();
    const int group = groupOf(child.internalId());
    // Reverses the numbering in index(): a student id of 0x401 gives group 0x400, and 0x400 /
    // 0x100 - 1 is header row 3.
    return createIndex(group / 0x100 - 1, 0, quintptr(group));
}

int SqlTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return GroupCount;
    // Students are leaves, so a view gets no third level.
    if (parent.column() != 0 || isStudentId(parent.internalId()))
        return 0;
    switch (groupOf(parent.internalId())) {
    case Online:
        return m_counts[OnlineList];
    case Offline:
        return m_counts[OfflineList];
    case Tourist:
        return m_counts[TouristList];
    // A header without a list stays in the tree with no rows under it.
    default:
        return 0;
    }
}

int SqlTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QString SqlTreeModel::groupTitle(int group)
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
    const int group = groupOf(index.internalId());
    if (!isStudentId(index.internalId())) {
        switch (role) {
        case StudentRole::GroupTitle:
            return groupTitle(group);
        case StudentRole::GroupHeader:
            return true;
        case StudentRole::OfflineHeader:
            return group == Offline;
        // A header has no name or group id, so it answers both filter roles with a fixed marker
        // that a filter can recognise.
        case StudentRole::FilterName:
        case StudentRole::GroupFilter:
            return QString::fromLatin1(StudentFilterMarker);
        default:
            return QVariant();
        }
    }
    // These roles depend only on the row being a student, so they are answered without a roster
    // lookup.
    switch (role) {
    case StudentRole::GroupTitle:
        return QString();
    case StudentRole::GroupHeader:
        return false;
    case StudentRole::OfflineHeader:
        return QVariant();
    default:
        break;
    }
    // Qt's own roles, such as DisplayRole, lie below this range and get no value, so whatever
    // draws the rows has to ask for the StudentRole values.
    if (role < Qt::UserRole + 1 || role > StudentRole::GroupFilter || role == StudentRole::Unused)
        return QVariant();
    return studentData(group, index.row(), role);
}

// Points `online` and `student` at the records behind a row and returns whether there is a student
// to show. The pointers lead into the roster itself, so use them at once and do not keep them
// across a roster change. `online` is not null on return, even when the result is false; `student`
// may be null then and must not be read.
bool SqlTreeModel::findRecords(int group, int row, const OnlineRecord **online, const StudentRecord **student) const
{
    // Read in place: the sort and filter proxies ask every row many times.
    static const OnlineRecord offlineDefaults;
    const TzWebsocketMode *mode = roster();
    *online = &offlineDefaults;
    // An offline student has no device, so the online fields come from the default record.
    if (group == Offline) {
        *student = mode->FindStudentRecord(mode->GetOfflineUidAt(row));
    } else {
        const UidToken key = group == Online ? mode->GetOnlineUidTokenAt(row) : mode->GetTouristUidTokenAt(row);
        *online = mode->FindOnlineRecord(key);
        // A key without an online record falls back to the defaults as well, so the code below can
        // read `online` without a null check.
        if (!*online)
            *online = &offlineDefaults;
        *student = mode->FindStudentRecord((*online)->uid());
    }
    // A missing student shows up either as a null pointer or as a record whose uid is -1; both
    // count as not found.
    return *student && (*student)->uid != -1;
}

StudentSortKey SqlTreeModel::sortKey(const QModelIndex &index) const
{
    const OnlineRecord *online = nullptr;
    const StudentRecord *student = nullptr;
    // Headers and rows without a record get a default key, so a sort can compare any two indexes.
    if (!index.isValid() || !isStudentId(index.internalId())
        || !findRecords(groupOf(index.internalId()), index.row(), &online, &student))
        return StudentSortKey();
    // Filled by position, so the order must match the fields of StudentSortKey. The two flags
    // become true or false first, so that different non-zero values rank alike.
    return {online->speaking != 0, online->handUp != 0, student->goodCount, student->uid, online->token()};
}

QVariant SqlTreeModel::studentData(int group, int row, int role) const
{
    const OnlineRecord *onlineRecord = nullptr;
    const StudentRecord *studentRecord = nullptr;
    // The views can still count a row the roster no longer has while a change is open; such a row
    // gets an empty value.
    if (!findRecords(group, row, &onlineRecord, &studentRecord)) {
        if (group == Tourist)
            qDebug() << "no data! TouristQuery row:" << row;
        else
            qDebug().nospace() << "no data! QueryType = " << group << " row:" << ' ' << row;
        return QVariant();
    }
    const OnlineRecord &online = *onlineRecord;
    const StudentRecord &student = *studentRecord;

    switch (role) {
    case StudentRole::Uid:
        return student.uid;
    case StudentRole::Kind:
        return student.kind;
    // Name and filter text are the same, so a search matches what the list shows, remark name
    // included.
    case StudentRole::Name:
    case StudentRole::FilterName:
        return displayName(student);
    case StudentRole::Thumb:
        return student.thumb;
    case StudentRole::Placeholder:
        return student.placeholder;
    case StudentRole::Mobile:
        return student.mobile;
    case StudentRole::Token:
        return online.token();
    case StudentRole::HandUp:
        return online.handUp != 0;
    case StudentRole::Speaking:
        return online.speaking != 0;
    case StudentRole::Spare:
        return online.spare != 0;
    case StudentRole::ChatForbidden:
        return student.chatForbidden != 0;
    case StudentRole::MicPassed:
        return online.testPassed != 0;
    case StudentRole::HandUpTime:
        return online.handUpTime;
    case StudentRole::GoodCount:
        return student.goodCount;
    case StudentRole::CallState:
        return online.callState;
    case StudentRole::ReportedValue:
        return online.reportedValue;
    case StudentRole::DeviceOrder:
        // The value mapped from the device type; DeviceCode returns the type itself.
        return deviceOrder(online.deviceType);
    case StudentRole::DoneState:
        return online.doneState;
    case StudentRole::Present:
        // Follows from the group alone, so tourists count as present too.
        return group != Offline;
    case StudentRole::RecessState:
        return online.recessState;
    case StudentRole::QrLoginPending:
        return student.qrLoginPending;
    case StudentRole::QrLoginIds:
        return student.qrLoginIds;
    case StudentRole::MicAnswered:
        return online.testAnswered != 0;
    case StudentRole::DeviceCode:
        return online.deviceType;
    case StudentRole::GroupFilter:
        return student.groupId;
    default:
        return QVariant();
    }
}
