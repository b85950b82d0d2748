/*
 * Keeps the classroom roster in step with the message channel and writes system lines into the
 * chat. LoadStudentsData() empties the tables and lists the students as offline; from then on the
 * client's signals drive the changes, OnReceiveSignalMsg() working out whom a message concerns and
 * dispatchSignal() picking the handler. m_students holds one record per uid, m_onlines one per
 * device (uid and token), and three row lists hold what is shown as online, offline and visitors.
 * Row changes are announced through the signals of their group. For user type 2 the groups must be
 * loaded before the students.
 */
#include "tzwebsocketmode.h"

#include "rostergroupsignals.h"
#include "tzchannellogging.h"
#include "tzendpoints.h"
#include "tzglobalvalue.h"
#include "tzhttpfnc.h"
#include "tzjsonfields.h"
#include "tzmessagekeywords.h"
#include "tzsignalcode.h"
#include "tzwebsocketclient.h"

#include "core/kvconfig.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMap>

#include <algorithm>

namespace {

using namespace TzSignal;

using TzJson::contentObject;
using TzJson::intValue;

int userType()
{
    return TzGlobalValue::GetUserType();
}

// What is logged when a row list is left as it is.
struct RowGroupTexts
{
    const char *alreadyListed;
    const char *removeMissing;
    const char *updateMissing;
};

// The group's value is the index into the table, so the entries have to stand in the order of the
// enum: online, offline, tourist.
const RowGroupTexts &textsOf(RosterGroupSignals::Group group)
{
    static const RowGroupTexts texts[RosterGroupSignals::GroupCount] = {
        {"[TzWebsocketMode] is aready in indexOnlines!", "[TzWebsocketMode] in OnlineStudentRemove not find !",
         "[TzWebsocketMode] in OnlineStudentUpdate not find !"},
        {"[TzWebsocketMode] is aready in indexOfflines!", "[TzWebsocketMode] in OfflineStudentRemove not find !",
         "[TzWebsocketMode] in OfflineStudentUpdate not find !"},
        {"[TzWebsocketMode] is aready in indexTourists!", "[TzWebsocketMode] in TouristStudentRemove not find !",
         "[TzWebsocketMode] in TouristStudentUpdate not find !"},
    };
    return texts[group];
}

// Appends a key that is not `listed` yet as the group's last row.
template<typename List, typename Key>
bool insertRow(TzWebsocketMode *mode, RosterGroupSignals::Group group, List &list, const Key &key, bool listed)
{
    if (listed) {
        qCDebug(lcTzRoster) << textsOf(group).alreadyListed;
        return false;
    }
    const RosterGroupSignals &notify = RosterGroupSignals::of(group);
    // The new row goes to the end, so first and last are both the old size: with 3 rows listed,
    // row 3 is announced.
    const int n = list.size();
    // The begin signal goes out while the list still has its old size and the end signal after the
    // append, the order Qt's item models ask for around a change of rows. The signal is called
    // through a member pointer, which lets one template serve all three groups.
    emit(mode->*notify.beginInsert)(n, n);
    list.append(key);
    emit(mode->*notify.endInsert)();
    return true;
}

// Takes out the first row holding `key`. The result tells the caller whether there was a row,
// which OnOffline() uses to decide on a line in the chat.
template<typename List, typename Key>
bool removeRow(TzWebsocketMode *mode, RosterGroupSignals::Group group, List &list, const Key &key)
{
    const int row = list.indexOf(key);
    if (row < 0) {
        qCDebug(lcTzRoster) << textsOf(group).removeMissing;
        return false;
    }
    const RosterGroupSignals &notify = RosterGroupSignals::of(group);
    emit(mode->*notify.beginRemove)(row, row);
    // The row number announced must be the one removed, so nothing may change the list between
    // indexOf() and here.
    list.removeAt(row);
    emit(mode->*notify.endRemove)();
    return true;
}

// Announces a change in one row without touching the list; a key that has no row is only logged,
// so callers need not check first.
template<typename List, typename Key>
void updateRow(TzWebsocketMode *mode, RosterGroupSignals::Group group, const List &list, const Key &key)
{
    const int row = list.indexOf(key);
    if (row < 0) {
        qCDebug(lcTzRoster) << textsOf(group).updateMissing;
        return;
    }
    emit(mode->*RosterGroupSignals::of(group).update)(row, row);
}

} // namespace

// Created at the first call and not deleted here, so a reply that captured `this` and arrives late
// still finds the object.
TzWebsocketMode *TzWebsocketMode::instance()
{
    static TzWebsocketMode *mode = new TzWebsocketMode;
    return mode;
}

// Wires the client's signals to the handlers, and systemTextMsg back to the client. May be called
// again with the same client; null is ignored.
void TzWebsocketMode::ConnectWebsocketClient(TzWebsocketClient *client)
{
    if (!client)
        return;
    // The classroom connects its one client again at every class it enters:
    // each message must still be handled once.
    const auto unique = Qt::UniqueConnection;
    // Qt can recognise a duplicate only for slots given as member functions. A lambda here would
    // be connected once more at every call.
    connect(client, &TzWebsocketClient::firstReceive, this, &TzWebsocketMode::OnFirstReceive, unique);
    connect(client, &TzWebsocketClient::disconnected, this, &TzWebsocketMode::OnWebSocketDisConnected, unique);
    connect(client, &TzWebsocketClient::receiveTextMsg, this, &TzWebsocketMode::OnReceiveTextMsg, unique);
    // The one connection that runs the other way: system lines made here are queued by the client
    // with the chat lines it received, so both reach the chat by the same path.
    connect(this, &TzWebsocketMode::systemTextMsg, client, &TzWebsocketClient::SendTextMsg, unique);
    connect(client, &TzWebsocketClient::receiveSignalMsg, this, &TzWebsocketMode::OnReceiveSignalMsg, unique);
    connect(client, &TzWebsocketClient::receiveGoodMsg, this, &TzWebsocketMode::OnReceiveGoodMsg, unique);
    connect(client, &TzWebsocketClient::reConnected, this, &TzWebsocketMode::OnWebSocketReConnected, unique);
    connect(client, &TzWebsocketClient::reLoad, this, &TzWebsocketMode::OnWebSocketReload, unique);
    connect(client, &TzWebsocketClient::openingAnswered, this, &TzWebsocketMode::OnOpeningAnswered, unique);
}

// Undoes ConnectWebsocketClient() pair by pair. A connection added there has to be added here too,
// or its handler goes on running for a client that was let go.
void TzWebsocketMode::DisconnectWebsocketClient(TzWebsocketClient *client)
{
    if (!client)
        return;
    disconnect(client, &TzWebsocketClient::firstReceive, this, &TzWebsocketMode::OnFirstReceive);
    disconnect(client, &TzWebsocketClient::disconnected, this, &TzWebsocketMode::OnWebSocketDisConnected);
    disconnect(client, &TzWebsocketClient::receiveTextMsg, this, &TzWebsocketMode::OnReceiveTextMsg);
    disconnect(this, &TzWebsocketMode::systemTextMsg, client, &TzWebsocketClient::SendTextMsg);
    disconnect(client, &TzWebsocketClient::receiveSignalMsg, this, &TzWebsocketMode::OnReceiveSignalMsg);
    disconnect(client, &TzWebsocketClient::receiveGoodMsg, this, &TzWebsocketMode::OnReceiveGoodMsg);
    disconnect(client, &TzWebsocketClient::reConnected, this, &TzWebsocketMode::OnWebSocketReConnected);
    disconnect(client, &TzWebsocketClient::reLoad, this, &TzWebsocketMode::OnWebSocketReload);
    disconnect(client, &TzWebsocketClient::openingAnswered, this, &TzWebsocketMode::OnOpeningAnswered);
}

// Roster load -------------------------------------------------------------

void TzWebsocketMode::LoadStudentsData(const QJsonArray &array)
{
    qCDebug(lcTzRoster) << "[TzWebsocketMode] LoadStudentsData...";
    // The tables refer to one another by uid and device, so they are emptied together. A device
    // left in m_tokens, for instance, would make a student of the next class count as online
    // already.
    m_students.clear();
    m_onlines.clear();
    m_onlineList.clear();
    m_offlineList.clear();
    m_touristList.clear();
    m_tokens.clear();
    m_speaking.clear();
    m_pendingVisitors.clear();
    m_shownPraiseLines.clear();
    // Sent once the lists are empty, so a view that reads them in answer sees no rows of the
    // previous class.
    emit clearAll();

    const int ownUid = GetUserDataUid().toInt();
    if (!m_students.contains(ownUid)) {
        qCDebug(lcTzRoster) << "[TzWebsocketMode] LoadStudentsData...uid:" << ownUid;
        // The user's own record arrives later, outside the class list. Its kind NotInClass keeps
        // it out of GetStudents() and so out of the student count.
        TzHttpFnc::instance()->GetLoginedVisitorInfoAsync(
            QString::number(ownUid), [this, ownUid](const QJsonObject &reply, const QString &errorText) {
                if (!errorText.isEmpty()) {
                    qCDebug(lcTzRoster) << "[TzWebsocketMode] call GetLoginedVisitorInfoAsync error !";
                    return;
                }
                const QJsonObject info = TzHttpFnc::GetResultObject(reply);
                StudentRecord own;
                own.uid = ownUid;
                own.kind = StudentRecord::NotInClass;
                own.name = info.value(QStringLiteral("realName")).toString();
                own.thumb = info.value(QStringLiteral("thumbMed")).toString();
                own.mobile = info.value(QStringLiteral("mobile")).toString();
                m_students.insert(ownUid, own);
            });
    }

    qCDebug(lcTzRoster) << "[TzWebsocketMode] array:" << array;
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            continue;
        const QJsonObject object = item.toObject();
        StudentRecord record;
        record.name = object.value(QStringLiteral("name")).toString();
        record.ramarkName = object.value(QStringLiteral("ramarkName")).toString();
        // Every student starts as offline with no praise; the messages that follow the opening of
        // the channel bring the state up to date.
        record.placeholder = QStringLiteral("-");
        record.kind = StudentRecord::ClassStudent;
        record.goodCount = 0;
        record.mobile = object.value(QStringLiteral("mobile")).toString();
        record.thumb = object.value(QStringLiteral("thumb")).toString();
        record.uid = intValue(object.value(QStringLiteral("uid")));
        // The id is turned into text because the groups keep theirs as text: a number 12 becomes
        // "12" on both sides and IsGroupOfTypeOne() can compare them.
        record.groupId = QString::number(intValue(object.value(QStringLiteral("groupId"))));
        record.groupName = object.value(QStringLiteral("groupName")).toString();
        qCDebug(lcTzRoster) << "[TzWebsocketMode] object:" << object;
        // For user type 2 only students of groups of type 1 are kept. This reads m_groups, so
        // LoadStudentGroups() must have run before; with no groups loaded every student is
        // skipped.
        if (userType() == 2 && !IsGroupOfTypeOne(record.groupId))
            continue;
        m_students.insert(record.uid, record);
        // A student listed twice keeps the later record and one row. Without
        // this his second row stays in the offline group when he comes online
        // (only one row leaves it), so he shows as online and offline at once.
        if (!m_offlineList.contains(record.uid))
            m_offlineList.append(record.uid);
    }
    // The rows are announced as one block after the loop rather than one by one: 30 students are
    // announced as rows 0 to 29.
    emit beginInsertOffline(0, m_offlineList.size() - 1);
    emit endInsertOffline();
}

// Replaces the group list. Students are not filtered again, so for user type 2 a new group list
// affects the rows only when LoadStudentsData() runs next.
void TzWebsocketMode::LoadStudentGroups(const QJsonArray &array)
{
    m_groups.clear();
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            continue;
        const QJsonObject object = item.toObject();
        StudentGroupRecord group;
        const QJsonValue id = object.value(QStringLiteral("groupId"));
        // The id may come as a number or as text; both are stored as text, so 12 and "12" name the
        // same group.
        group.groupId = id.isDouble() ? QString::number(id.toInt()) : id.toString();
        group.groupName = object.value(QStringLiteral("groupName")).toString();
        group.type = object.value(QStringLiteral("type")).toInt();
        m_groups.append(group);
    }
    emit studentGroupInfoRefresh();
}

// Reads -------------------------------------------------------------------

StudentRecord TzWebsocketMode::GetStudentRecord(int uid, bool *found) const
{
    // `found` may be null. It tells an unknown uid from a record that happens to be empty, since
    // both come back as a plain StudentRecord.
    const auto it = m_students.constFind(uid);
    if (found)
        *found = it != m_students.constEnd();
    return it != m_students.constEnd() ? it.value() : StudentRecord();
}

// Returns a pointer into the roster, or null for an unknown uid. Do not keep it across a change of
// the roster: LoadStudentsData() clears the map it points into.
const StudentRecord *TzWebsocketMode::FindStudentRecord(int uid) const
{
    const auto it = m_students.constFind(uid);
    return it != m_students.constEnd() ? &it.value() : nullptr;
}

// Like FindStudentRecord(), but for one device: the pointer ends with the record, which
// OnOffline() removes when the device leaves.
const OnlineRecord *TzWebsocketMode::FindOnlineRecord(const UidToken &key) const
{
    const auto it = m_onlines.constFind(key);
    return it != m_onlines.constEnd() ? &it.value() : nullptr;
}

// Visitors and the user's own record share the map with the class, so the kind has to be checked
// here.
QList<StudentRecord> TzWebsocketMode::GetStudents() const
{
    QList<StudentRecord> students;
    for (const StudentRecord &record : m_students) {
        if (record.kind == StudentRecord::ClassStudent)
            students.append(record);
    }
    return students;
}

int TzWebsocketMode::GetStudentCount() const
{
    return GetStudents().size();
}

// Follows the order of the offline rows, so entry n belongs to row n.
QList<StudentRecord> TzWebsocketMode::GetOfflineStudents() const
{
    QList<StudentRecord> students;
    for (int uid : m_offlineList)
        students.append(GetStudentRecord(uid));
    return students;
}

// One entry per student, in the order of the online rows. With devices (7, 1), (8, 1) and (7, 2)
// listed, the result is students 7 and 8.
QList<StudentRecord> TzWebsocketMode::GetOnlineStudents() const
{
    QList<StudentRecord> students;
    QList<int> seen;
    for (const UidToken &key : m_onlineList) {
        if (seen.contains(key.uid()))
            continue;
        seen.append(key.uid());
        bool found = false;
        const StudentRecord record = GetStudentRecord(key.uid(), &found);
        if (found)
            students.append(record);
    }
    return students;
}

// One entry per device, unlike GetOnlineStudents(): a student listed with two devices appears
// twice. Visitors are not included, as they have rows in the tourist list.
QList<OnlineRecord> TzWebsocketMode::GetOnlineUidTokens() const
{
    QList<OnlineRecord> records;
    for (const UidToken &key : m_onlineList) {
        const auto it = m_onlines.constFind(key);
        if (it != m_onlines.constEnd())
            records.append(it.value());
    }
    return records;
}

OnlineRecord TzWebsocketMode::GetOnlineRecord(const UidToken &key, bool *found) const
{
    // An invalid key is not looked up at all and counts as not found.
    const auto it = key.Valid() ? m_onlines.constFind(key) : m_onlines.constEnd();
    if (found)
        *found = it != m_onlines.constEnd();
    return it != m_onlines.constEnd() ? it.value() : OnlineRecord();
}

bool TzWebsocketMode::ContainOnlineRecord(int uid, int token) const
{
    return m_onlines.contains(UidToken(uid, token));
}

// A row out of range gives a default key rather than failing, so callers should check Valid()
// before they use it.
UidToken TzWebsocketMode::GetOnlineUidTokenAt(int row) const
{
    return m_onlineList.value(row);
}

UidToken TzWebsocketMode::GetTouristUidTokenAt(int row) const
{
    return m_touristList.value(row);
}

// Returns -1 for a row out of range, which is no uid of a student here.
int TzWebsocketMode::GetOfflineUidAt(int row) const
{
    return m_offlineList.value(row, -1);
}

QString TzWebsocketMode::GetGroupNameById(int groupId) const
{
    for (const StudentGroupRecord &group : m_groups) {
        bool ok = false;
        // `ok` matters because toInt() gives 0 for text that is no number: without it a group with
        // the id "abc" would answer for group 0.
        if (group.groupId.toInt(&ok) == groupId && ok)
            return group.groupName;
    }
    return QString();
}

// The first group with this id decides. An unknown id counts as not of type 1.
bool TzWebsocketMode::IsGroupOfTypeOne(const QString &groupId) const
{
    for (const StudentGroupRecord &group : m_groups) {
        if (group.groupId == groupId)
            return group.type == 1;
    }
    return false;
}

// With `all` false, students who have an offline row are left out. The kind is not looked at, so a
// student who was removed from the class but still has the group name is found too.
QList<StudentRecord> TzWebsocketMode::GetStudentsByGroup(const QString &groupName, bool all) const
{
    QList<StudentRecord> students;
    for (const StudentRecord &record : m_students) {
        if (record.groupName == groupName && (all || !m_offlineList.contains(record.uid)))
            students.append(record);
    }
    return students;
}

// The students of the groups of type 1. The flag is passed on as `all`: true gives every student
// of those groups, false leaves out the ones listed as offline.
QList<StudentRecord> TzWebsocketMode::GetCounselorOffStudents(bool b_onOff) const
{
    QList<StudentRecord> students;
    for (const StudentGroupRecord &group : m_groups) {
        if (group.type == 1)
            students += GetStudentsByGroup(group.groupName, b_onOff);
    }
    return students;
}

bool TzWebsocketMode::counselorSees(int uid) const
{
    // Must ask with true. showClassStudentOnline() calls this while the student still has his
    // offline row; with false he would not be found, and that row would stay.
    const QList<StudentRecord> students = GetCounselorOffStudents(true);
    return std::any_of(students.cbegin(), students.cend(), [uid](const StudentRecord &s) { return s.uid == uid; });
}

// In-place access ---------------------------------------------------------

StudentRecord &TzWebsocketMode::RefStudentRecord(int uid)
{
    const auto it = uid < 1 ? m_students.end() : m_students.find(uid);
    if (it != m_students.end())
        return it.value();
    qCCritical(lcTzRoster) << "in RefStudentRecord students not contain the uid !";
    // Reset at every miss, so nothing written after an earlier miss shows up in this one. The
    // scratch is shared: use the reference before the next call.
    m_scratchStudent = StudentRecord();
    return m_scratchStudent;
}

// Works like RefStudentRecord() for a device. Unlike m_onlines[key] it does not create a record,
// which would make the device count as online.
OnlineRecord &TzWebsocketMode::RefOnlineRecord(const UidToken &key)
{
    const auto it = key.Valid() ? m_onlines.find(key) : m_onlines.end();
    if (it != m_onlines.end())
        return it.value();
    qCCritical(lcTzRoster) << "in RefOnlineRecord onlines not contain the uidToken !";
    m_scratchOnline = OnlineRecord();
    return m_scratchOnline;
}

bool TzWebsocketMode::RemoveOnlineRecord(const UidToken &key)
{
    if (m_onlines.remove(key) > 0)
        return true;
    qCCritical(lcTzRoster) << "in RemoveOnlineRecord onlines not contain the uidToken !";
    return false;
}

// Takes one device from the list of its student. m_tokens and m_onlines are filled together in
// recordOnline(), so a device that leaves has to be taken from both.
void TzWebsocketMode::RemoveUidToken(const UidToken &key)
{
    const auto it = m_tokens.find(key.uid());
    if (it == m_tokens.end())
        return;
    it.value().removeAll(key);
    // An empty list is removed with its key, so m_tokens has entries only for students with a
    // device online.
    if (it.value().isEmpty())
        m_tokens.erase(it);
}

// Row lists ---------------------------------------------------------------

void TzWebsocketMode::OnlineStudentInsert(const UidToken &key)
{
    insertRow(this, RosterGroupSignals::Online, m_onlineList, key, m_onlineList.contains(key));
}

bool TzWebsocketMode::OnlineStudentRemove(const UidToken &key)
{
    return removeRow(this, RosterGroupSignals::Online, m_onlineList, key);
}

void TzWebsocketMode::OnlineStudentUpdate(const UidToken &key)
{
    updateRow(this, RosterGroupSignals::Online, m_onlineList, key);
}

void TzWebsocketMode::OfflineStudentInsert(int uid)
{
    // Looked up before the insert because the log line is wanted only for a row that is really
    // added.
    const bool listed = m_offlineList.contains(uid);
    if (!listed)
        qCDebug(lcTzRoster) << "[TzWebsocketMode] OfflineStudentInsert size:" << m_offlineList.size();
    insertRow(this, RosterGroupSignals::Offline, m_offlineList, uid, listed);
}

void TzWebsocketMode::OfflineStudentRemove(int uid)
{
    removeRow(this, RosterGroupSignals::Offline, m_offlineList, uid);
}

void TzWebsocketMode::OfflineStudentUpdate(int uid)
{
    updateRow(this, RosterGroupSignals::Offline, m_offlineList, uid);
}

void TzWebsocketMode::TouristStudentInsert(const UidToken &key)
{
    qCDebug(lcTzRoster) << "[TzWebsocketMode] TouristStudentInsert size:" << m_touristList.size();
    // A visitor is listed once, whatever the device.
    bool listed = false;
    for (const UidToken &item : qAsConst(m_touristList)) {
        qCDebug(lcTzRoster) << "[TzWebsocketMode] TouristStudentInsert item:" << item.uid() << item.token();
        listed = listed || item.uid() == key.uid();
    }
    // The row keeps the key of the device that came first. When that device leaves while another
    // stays, moveTouristRow() hands the row on.
    if (insertRow(this, RosterGroupSignals::Tourist, m_touristList, key, listed))
        qCDebug(lcTzRoster) << "[TzWebsocketMode] TouristStudentInsert size:" << m_touristList.size();
}

bool TzWebsocketMode::TouristStudentRemove(const UidToken &key)
{
    return removeRow(this, RosterGroupSignals::Tourist, m_touristList, key);
}

void TzWebsocketMode::TouristStudentUpdate(const UidToken &key)
{
    updateRow(this, RosterGroupSignals::Tourist, m_touristList, key);
}

// Refreshes the online row of a device. A visitor has no online row, so for him this ends in a log
// line.
void TzWebsocketMode::rowUpdate(const UidToken &key)
{
    if (key.Valid())
        OnlineStudentUpdate(key);
}

// Signal dispatch ---------------------------------------------------------

int TzWebsocketMode::ownToken()
{
    if (!m_ownTokenKnown) {
        m_ownToken = UidToken::tokenFromHex(GetUserDataToken().left(5));
        m_ownTokenKnown = true;
    }
    return m_ownToken;
}

void TzWebsocketMode::OnReceiveSignalMsg(const QJsonArray &jsonArray)
{
    qCWarning(lcTzRoster).nospace() << "OnReceiveSignalMsg: " << jsonArray;
    const int own = ownToken();
    for (const QJsonValue &item : jsonArray) {
        if (!item.isObject())
            continue;
        const QJsonObject object = item.toObject();
        qCWarning(lcTzRoster) << "object:" << object;
        // A message addressed to a student is about that student, else about its sender.
        const int addressee = UidToken::tokenFromHex(object.value(TzKey::UserToFlag).toString());
        // A token below 1 counts as no addressee. A message from the teacher to student 7 gives
        // the student's key; one that student 7 sends without an addressee gives his own.
        const UidToken key = addressee >= 1
            ? UidToken(object.value(TzKey::UserTo).toInt(), addressee)
            : UidToken(object.value(TzKey::UserFrom).toInt(),
                       UidToken::tokenFromHex(object.value(TzKey::UserFromFlag).toString()));
        // Uid 0 passes: a missing id reads as 0, and a signal about the whole class, such as
        // ClassState, needs no student.
        if (key.uid() < 0)
            continue;
        const int code = object.value(TzKey::ContentType).toInt();
        // Signals about this device itself are dropped, apart from presence and the chat mode,
        // which also concern the user's own screen.
        if (key.token() == own && code != Presence && code != ChatMode)
            continue;
        dispatchSignal(object, key, code);
    }
}

// Works in two stages. The first switch takes the signals that may concern someone without an
// online record, and returns; the second is reached only with a record in m_onlines. A new code
// belongs in the first switch if it must work for an offline student.
void TzWebsocketMode::dispatchSignal(const QJsonObject &object, const UidToken &key, int code)
{
    const int uid = key.uid();
    const int token = key.token();
    const QString content = object.value(TzKey::Content).toString();
    switch (code) {
    case Presence:
        if (content == TzKeyword::Online) {
            // The online message may come again for a device already known. Without this check
            // recordOnline() would add its key to m_tokens a second time and the chat would repeat
            // the line.
            if (ContainOnlineRecord(key))
                return;
            OnOnline(uid, token, object);
            // Set only after OnOnline(), which makes the record without a device type. The row was
            // announced before that, so rowUpdate() below has it drawn again with the type.
            const int deviceType = object.value(TzKey::DeviceType).toInt();
            if (ContainOnlineRecord(key)) {
                m_onlines[key].deviceType = deviceType;
            } else if (m_pendingVisitors.contains(key)) {
                // A visitor not known before gets his online record once his
                // information arrives. Made afresh then, it would say device
                // 0: added to the class, he would be the one student whose
                // row shows no device.
                m_pendingVisitors.insert(key, deviceType);
            }
            rowUpdate(key);
            if (userType() == 2)
                emit studentGroupInfoRefresh();
        } else if (content == TzKeyword::Offline) {
            if (ContainOnlineRecord(key))
                OnOffline(uid, token);
            else // without this, the late reply lists a visitor who already left as online
                m_pendingVisitors.remove(key);
        }
        return;
    case NameChanged:
        qCWarning(lcTzRoster) << "[OnReceiveSignalMsg] STUDENT_NAME_CHANGED ";
        // Goes through RefStudentRecord() so that a change of name for an unknown uid does not
        // create a student.
        RefStudentRecord(uid).name = content;
        rowUpdate(key);
        return;
    case ClassState:
        if (content == TzKeyword::Start) {
            m_classBegun = true;
            emit classBegin();
        } else if (content == TzKeyword::Close) {
            m_classBegun = false;
            emit classEnd();
        }
        return;
    case ClassList:
        if (content == TzKeyword::Add)
            OnAddStudent(uid, object);
        else if (content == TzKeyword::Delete)
            OnDeleteStudent(uid);
        return;
    case ChatMode:
        if (content == QLatin1String("notalk")) {
            InserResponseMessage(QStringLiteral("进入集体禁言模式"), false);
            emit signalNotalk();
        } else if (content == QLatin1String("reply")) {
            emit signalreply();
            InserResponseMessage(QStringLiteral("进入仅老师可见模式"), false);
        } else if (content == QLatin1String("normal")) {
            emit signalIntoNormal();
            InserResponseMessage(QStringLiteral("进入聊天模式"), false);
        }
        return;
    // Handled before the online check because a student asking to log in by code may have no
    // device online yet; the request is shown in his offline row.
    case QrLoginRequest:
        OnQrLoginRequest(uid, token, content);
        return;
    case QrLoginAnswered:
        onLoginResponse(uid, token,
                        contentObject(object.value(TzKey::Content)).value(QStringLiteral("qruuid")).toString());
        return;
    case RaceToAnswer:
        emit studentRaceToAnswer(uid);
        return;
    default:
        break;
    }

    // The rest is about a device that is online.
    if (!ContainOnlineRecord(key))
        return;
    switch (code) {
    case HandsUp:
        qCDebug(lcTzRoster) << "[TzWebsocketMode][OnReceiveSignalMsg] 1002 deviceType:"
                            << object.value(TzKey::DeviceType).toInt();
        OnStudentHand(uid, token, content);
        break;
    case CallReply:
        OnCallReply(key);
        break;
    case CallFinished:
        OnCallFinished(key);
        break;
    case RecessFinished:
        OnStudentRecessFinished(key);
        break;
    case MicTest:
        break;
    case MicTestResult:
        OnTestResult(key, content);
        break;
    case ReportValue:
        OnReportValue(key, content);
        break;
    case ChatPermission:
        OnChatPermission(uid, content);
        break;
    case Speaking:
        OnStudentSpeakStateChanged(uid, token, content);
        break;
    case VideoSwitch:
        OnVedioSwitch(content);
        break;
    default:
        break;
    }
}

// Presence and class list -------------------------------------------------

void TzWebsocketMode::OnOnline(int uid, int token, const QJsonObject &object)
{
    qCDebug(lcTzRoster) << "[TzWebsocketMode] OnOnline uid:" << uid;
    const UidToken key(uid, token);
    if (!key.Valid()) {
        qCCritical(lcTzRoster) << "[TzWebsocketMode] in OnOnline uidToken.Valid()!";
        return;
    }
    const auto it = m_students.constFind(uid);
    // Kept apart from the iterator because the branch for an unknown user inserts into m_students;
    // the branches that use the iterator run only when it was valid.
    const bool found = it != m_students.constEnd();
    if (found)
        recordOnline(key);
    qCDebug(lcTzRoster) << "[TzWebsocketMode] OnOnline inStudents:" << found;

    if (!found) {
        if (uid >= 1) {
            StudentRecord visitor;
            visitor.uid = uid;
            visitor.kind = StudentRecord::NotInClass;
            visitor.name = object.value(TzKey::UserFromName).toString();
            visitor.thumb = object.value(TzKey::UserFromThumb).toString();
            m_students.insert(uid, visitor);
            // Marks the device as online but not recorded yet. dispatchSignal() replaces the 0
            // with the device type right after, and the entry goes when the reply comes or the
            // device leaves.
            m_pendingVisitors.insert(key, 0);
            requestVisitorInfo(uid, token);
        }
    } else if (it->kind == StudentRecord::ClassStudent) {
        // Relies on recordOnline() above having added the device to m_tokens already.
        showClassStudentOnline(key);
        studentLine(tr("Student %1 online !"), it->displayName());
    } else if (it->kind == StudentRecord::NotInClass && !it->name.isEmpty()) {
        // A visitor whose name is still empty gets no row here; onVisitorInfo() adds it together
        // with the name.
        TouristStudentInsert(key);
        if (userType() != 2 || counselorSees(uid))
            studentLine(tr("visitor %1 online !"), it->name);
    }
    emit listChanged();
}

// Enters the device in both m_onlines and m_tokens. The key is appended unchecked, so callers
// first make sure that the device has no record.
void TzWebsocketMode::recordOnline(const UidToken &key, int deviceType)
{
    OnlineRecord record(key);
    record.deviceType = deviceType;
    m_onlines.insert(key, record);
    m_tokens[key.uid()].append(key);
}

void TzWebsocketMode::showClassStudentOnline(const UidToken &key)
{
    OnlineStudentInsert(key);
    const int uid = key.uid();
    // The offline row goes with the first device: the list then holds 1 key. With a second device
    // it holds 2, and the row is gone already. For user type 2 the groups decide instead, and
    // removing a row that is not there is only logged.
    const bool leavesOffline = userType() == 2 ? counselorSees(uid) : m_tokens.value(uid).size() == 1;
    if (leavesOffline)
        OfflineStudentRemove(uid);
}

// Removes one device and then decides from the devices left what becomes of the student's row. A
// visitor's row passes to another device or goes; a class student loses this device's row and
// returns to the offline list with the last one.
void TzWebsocketMode::OnOffline(int uid, int token)
{
    const UidToken key(uid, token);
    const auto it = m_students.constFind(uid);
    const bool spoke = m_speaking.contains(key);
    RemoveUidToken(key);
    RemoveOnlineRecord(key);
    // Only the device that leaves ends what it did: a student still online
    // on another device stays listed and is not announced as gone. Without
    // this the first device to leave took his row, his speaking tile and an
    // offline line with it.
    const QList<UidToken> stillOnline = m_tokens.value(uid);

    if (it == m_students.constEnd() || it->kind == StudentRecord::NotInClass) {
        const QString name = it == m_students.constEnd() ? QString() : it->name;
        // With devices 1 and 2 of visitor 7 online and the row made for 1, device 1 leaving turns
        // the row's key into (7, 2). No offline line is shown.
        if (!stillOnline.isEmpty())
            moveTouristRow(key, stillOnline.first());
        else if (TouristStudentRemove(key)) // escaped as in studentLine
            InserResponseMessage(tr("visitor %1 offline !").arg(name.toHtmlEscaped()), false);
    } else if (it->kind == StudentRecord::ClassStudent) {
        if (OnlineStudentRemove(key)) {
            // The speaking tile goes if this device was the one speaking, or if no device is left.
            // A student speaking on his tablet keeps it when his phone leaves.
            if (spoke || stillOnline.isEmpty())
                emit forceRemoveFromSpeaking(uid);
            if (stillOnline.isEmpty())
                studentLine(tr("Student %1 offline !"), it->displayName());
        }
        if (stillOnline.isEmpty() && uid >= 1)
            OfflineStudentInsert(uid);
    }
    emit listChanged();
}

void TzWebsocketMode::moveTouristRow(const UidToken &from, const UidToken &to)
{
    // A visitor has one row, whichever of his devices it was made for.
    const int row = m_touristList.indexOf(from);
    if (row < 0)
        return;
    // Replaced in place, so the number of rows stays the same and an update is enough; a remove
    // and an insert would make the row jump to the end.
    m_touristList.replace(row, to);
    TouristStudentUpdate(to);
}

// Brings a student into the class. One already known, for instance as a visitor, changes his kind
// and his rows; an unknown one gets a record from the message, and the rest is filled in by
// onVisitorInfo().
void TzWebsocketMode::OnAddStudent(int uid, const QJsonObject &object)
{
    qCDebug(lcTzRoster) << "[TzWebsocketMode] OnAddStudent uid:" << uid;
    if (uid < 1) {
        qCCritical(lcTzRoster) << "On OnAddStudent uid < 1!";
        return;
    }
    const bool found = m_students.contains(uid);
    qCDebug(lcTzRoster) << "[TzWebsocketMode] OnAddStudent contains:" << found;
    if (!found) {
        StudentRecord student;
        student.uid = uid;
        student.kind = StudentRecord::ClassStudent;
        student.name = object.value(TzKey::UserFromName).toString();
        student.thumb = object.value(TzKey::UserFromThumb).toString();
        m_students.insert(uid, student);
        qCDebug(lcTzRoster) << "[TzWebsocketMode] OnAddStudent GetLoginedVisitorInfoAsync...uid:" << uid;
        // The chat line for a new student is left to the reply, which knows his real name; a known
        // student gets his at once in the other branch.
        requestVisitorInfo(uid, UidToken::tokenFromHex(object.value(TzKey::UserToFlag).toString()));
    } else {
        studentLine(tr("teacher add student %1 !"), studentName(uid));
    }

    StudentRecord &student = m_students[uid];
    const QList<UidToken> keys = m_tokens.value(uid);
    if (keys.isEmpty()) {
        // A visitor whose information is still on its way has no entry in m_tokens, so he lands
        // here although his device is online. onVisitorInfo() then moves him to the online list.
        OfflineStudentInsert(uid);
    } else {
        for (const UidToken &key : keys) {
            // Reads the old kind, which is why the new one is set only after the loop. A visitor
            // has one row, so for his other devices the removal finds nothing and is only logged.
            if (student.kind == StudentRecord::NotInClass)
                TouristStudentRemove(key);
            OnlineStudentInsert(key);
        }
    }
    student.kind = StudentRecord::ClassStudent;
    emit listChanged();
}

// The reverse of OnAddStudent(): the student leaves the class but keeps his record and, if online,
// his devices. The line is written first, while his rows still stand.
void TzWebsocketMode::OnDeleteStudent(int uid)
{
    if (uid < 1) {
        qCCritical(lcTzRoster) << "On OnDeleteStudent uid < 1!";
        return;
    }
    studentLine(tr("teacher delete student %1 !"), studentName(uid));
    const QList<UidToken> keys = m_tokens.value(uid);
    if (keys.isEmpty()) {
        OfflineStudentRemove(uid);
    } else {
        for (const UidToken &key : keys) {
            OnlineStudentRemove(key);
            // Called for every device, but only the first adds a row, since visitors are listed
            // once per uid.
            TouristStudentInsert(key);
        }
    }
    // Known from now on as a visitor.
    RefStudentRecord(uid).kind = StudentRecord::NotInClass;
    emit listChanged();
}

// Asks for the user's name and picture. Uid and token travel with the request, so the reply is
// matched to the device it was made for, even if others came online meanwhile.
void TzWebsocketMode::requestVisitorInfo(int uid, int token)
{
    TzHttpFnc::instance()->GetLoginedVisitorInfoAsync(
        QString::number(uid), [this, uid, token](const QJsonObject &reply, const QString &errorText) {
            onVisitorInfo(uid, token, reply, errorText);
        });
}

// Completes a record once the user information is there. What happens next depends on the state at
// that moment, not when it was asked for: the student may have joined the class, left, or belong
// to a roster that is gone.
void TzWebsocketMode::onVisitorInfo(int uid, int token, const QJsonObject &reply, const QString &errorText)
{
    const UidToken key(uid, token);
    // Asked before take(), which removes the entry and gives 0 for a missing one as well as for an
    // unset device type. Both lines stand before the error check so that a failed request leaves
    // no entry behind.
    const bool stillOnline = m_pendingVisitors.contains(key);
    const int deviceType = m_pendingVisitors.take(key);
    if (!errorText.isEmpty()) {
        qCDebug(lcTzRoster) << "[TzWebsocketMode] call GetLoginedVisitorInfoAsync error !";
        return;
    }
    const auto it = m_students.find(uid);
    if (it == m_students.end()) {
        // The roster was reloaded for another class meanwhile: without this
        // the reply would put a student of the old class into the new one.
        qCDebug(lcTzRoster) << "[TzWebsocketMode] user information of a student no longer known:" << uid;
        return;
    }
    StudentRecord &student = it.value();
    const QJsonObject info = TzHttpFnc::GetResultObject(reply);
    const QString realName = info.value(QStringLiteral("realName")).toString();
    const QString thumb = info.value(QStringLiteral("thumbMed")).toString();
    // Empty fields do not overwrite what came with the signal, so a visitor keeps the name he was
    // announced with.
    if (!realName.isEmpty())
        student.name = realName;
    if (!thumb.isEmpty())
        student.thumb = thumb;
    student.mobile = info.value(QStringLiteral("mobile")).toString();

    if (student.kind == StudentRecord::ClassStudent) {
        // A student added to the class: only the rows showing him change.
        // Without this an added student who is offline would get an online
        // record and a visitor row, shown online although no device of his
        // is connected, and offline in the same list.
        studentLine(tr("teacher add student %1 !"), student.name);
        if (stillOnline && !m_onlines.contains(key)) {
            // A visitor added to the class before his information came: his
            // device is still online, and he joins the online list as a
            // class student coming online does. Without this he would stay
            // in the offline list for good, and his hands, speaking and
            // chat permission would be dropped as those of a device not
            // online.
            recordOnline(key, deviceType);
            // Needs the record made just before: it counts the student's devices in m_tokens to
            // decide whether the offline row goes.
            showClassStudentOnline(key);
            emit listChanged();
        }
        for (const UidToken &online : m_tokens.value(uid))
            OnlineStudentUpdate(online);
        OfflineStudentUpdate(uid);
        return;
    }
    if (!stillOnline)
        return;
    if (userType() != 2 || counselorSees(uid))
        studentLine(tr("visitor %1 online !"), student.name);
    // The device this information was asked for is online, also when
    // another of his devices came online meanwhile. Without this it was left
    // out of the online table, and a visitor whose other device came without
    // a name was listed nowhere, or lost his row when that other device left.
    if (!m_onlines.contains(key))
        recordOnline(key, deviceType);
    const int row = touristRowOf(uid);
    // No row yet means that none of his devices was listed, so this one gets it. Otherwise the
    // existing row is only refreshed, whichever device it stands for.
    if (row < 0) {
        TouristStudentInsert(key);
        TouristStudentUpdate(key);
        emit listChanged();
    } else {
        // The online and offline updates do not reach his row: it would go
        // on showing the name and picture he came with instead of the ones
        // just read.
        TouristStudentUpdate(m_touristList.at(row));
    }
}

// Finds a visitor's row by uid alone, because the row may carry the key of another of his devices.
// Returns -1 if he has none.
int TzWebsocketMode::touristRowOf(int uid) const
{
    for (int row = 0; row < m_touristList.size(); ++row) {
        if (m_touristList.at(row).uid() == uid)
            return row;
    }
    return -1;
}

// The permission belongs to the student, not the device: it is kept in his record, and the rows of
// all his devices are refreshed. Content other than the two keywords changes nothing.
void TzWebsocketMode::OnChatPermission(int uid, const QString &content)
{
    const auto it = m_students.find(uid);
    if (it == m_students.end()) {
        qCDebug(lcTzRoster) << "[TzWebsocketMode] no this student uid =" << uid;
        return;
    }
    if (content == TzKeyword::Forbid) {
        it->chatForbidden = 1;
        studentLine(tr("Teacher forbit %1 chatting !"), it->name);
    } else if (content == TzKeyword::Free) {
        it->chatForbidden = 0;
        studentLine(tr("Teacher allow %1 chatting !"), it->name);
    }
    for (const UidToken &key : m_tokens.value(uid))
        OnlineStudentUpdate(key);
}

void TzWebsocketMode::OnQrLoginRequest(int uid, int, const QString &id)
{
    const auto it = m_students.find(uid);
    if (it == m_students.end())
        return;
    it->qrLoginPending = true;
    // Several requests can be open at once, each with its own id, so they are collected instead of
    // replacing one another.
    it->qrLoginIds.append(id);
    OfflineStudentUpdate(uid);
}

void TzWebsocketMode::onLoginResponse(int uid, int, const QString &id)
{
    const auto it = m_students.find(uid);
    if (it == m_students.end())
        return;
    it->qrLoginIds.removeAll(id);
    // The mark stays until the last request is answered: with ids a and b open, the answer to a
    // leaves it set and the answer to b clears it.
    it->qrLoginPending = !it->qrLoginIds.isEmpty();
    OfflineStudentUpdate(uid);
}

// Per-device state --------------------------------------------------------

void TzWebsocketMode::OnCallReply(const UidToken &key)
{
    m_onlines[key].callState = 1;
    rowUpdate(key);
}

// Sets doneState along with callState, as OnStudentRecessFinished() does with recessState. The two
// share that field, and ResetAttendanceState() puts it back to 0.
void TzWebsocketMode::OnCallFinished(const UidToken &key)
{
    OnlineRecord &record = m_onlines[key];
    record.callState = 2;
    record.doneState = 2;
    rowUpdate(key);
}

void TzWebsocketMode::OnStudentRecessFinished(const UidToken &key)
{
    OnlineRecord &record = m_onlines[key];
    record.recessState = 2;
    record.doneState = 2;
    rowUpdate(key);
    qCDebug(lcTzRoster) << "[TzWebsocketMode] student recess finished ";
}

void TzWebsocketMode::OnTestResult(const UidToken &key, const QString &content)
{
    OnlineRecord &record = m_onlines[key];
    // Any reply counts as answered, but only the two keywords change testPassed; other content
    // leaves the previous result.
    record.testAnswered = 1;
    if (content == TzKeyword::Succeed)
        record.testPassed = 1;
    else if (content == TzKeyword::Fail)
        record.testPassed = 0;
    rowUpdate(key);
}

void TzWebsocketMode::OnReportValue(const UidToken &key, const QString &content)
{
    // Content that is no number is stored as 0.
    m_onlines[key].reportedValue = content.toInt();
    rowUpdate(key);
}

void TzWebsocketMode::OnVedioSwitch(const QString &content)
{
    // Switches replayed from the history are skipped; without this, entering a class would run
    // through every earlier opening and closing of the video.
    if (!m_firstReceived)
        return;
    if (content == QLatin1String("open"))
        emit openVedio();
    else if (content == TzKeyword::Close)
        emit closeVedio();
}

// Speaking, hands and class state -----------------------------------------

bool TzWebsocketMode::isContainsStudentHandUid(int uid, int) const
{
    return std::any_of(m_speaking.cbegin(), m_speaking.cend(), [uid](const UidToken &key) { return key.uid() == uid; });
}

void TzWebsocketMode::OnStudentHand(int uid, int token, const QString &content)
{
    // One blank between each text and its value.
    qCDebug(lcTzRoster).noquote().nospace()
        << "[TzWebsocketMode] OnStudentHand uid: " << uid << " token: " << token << " content: " << content;
    const UidToken key(uid, token);
    // Repeats the check of dispatchSignal() for other callers, because m_onlines[key] below would
    // otherwise create a record.
    if (!key.Valid() || !ContainOnlineRecord(key)) {
        qCCritical(lcTzRoster) << "in OnStudentHand !uidToken.Valid() || !ContainOnlineRecord(uidToken)";
        return;
    }
    // Before the class only the assistant's classes take hands.
    if (!m_classBegun && !isContainsStudentHandUid(uid, token) && userType() != 2) {
        // For user type 1 a hand raised too early clears all hands and is reported with
        // forceStopHandsUpStatus; for the remaining types the signal is just dropped. A student
        // who is already speaking gets past this block, so he can still stop.
        if (content == TzKeyword::Ask && userType() == 1) {
            resetAllHandsUpUids();
            emit forceStopHandsUpStatus(uid, token);
        }
        return;
    }
    OnlineRecord &record = m_onlines[key];
    const QString name = studentName(uid);
    if (content == TzKeyword::Ask) {
        qCDebug(lcTzRoster) << "[TzWebsocketMode] OnStudentHand ask...";
        record.handUp = 1;
        // Seconds since 1970 by the local clock; -1 stands for no raised hand.
        record.handUpTime = int(QDateTime::currentSecsSinceEpoch());
        studentLine(tr("Student %1 raise hand !"), name);
        rowUpdate(key);
        emit studentHandsup();
    } else if (content == TzKeyword::Cancel) {
        qCDebug(lcTzRoster) << "[TzWebsocketMode]  OnStudentHand cancel";
        // One keyword serves two cases: from a speaker it ends his speaking, from a student
        // waiting with his hand up it lowers the hand. Speaking is checked first, because granting
        // a turn has already cleared the hand.
        if (isContainsStudentHandUid(uid, token)) {
            qCDebug(lcTzRoster) << "[TzWebsocketMode] OnStudentHand isContainsStudentHandUid&&ContainOnlineRecord";
            record.speaking = 0;
            m_currentSpeaker.reset();
            m_speaking.removeAll(key);
            emit stopSpeaking(uid);
            rowUpdate(key);
            studentLine(tr("Student %1 stop speeking !"), name);
        } else if (record.handUp == 1) {
            record.handUp = 0;
            record.handUpTime = -1;
            rowUpdate(key);
            studentLine(tr("Student %1 stop hand !"), name);
        }
    } else if (content == TzKeyword::Unsupport) {
        qCDebug(lcTzRoster) << "[TzWebsocketMode] OnStudentHand unsupport";
        emit emitConnectTip(content, uid, token);
    } else if (content == TzKeyword::NoMic || content == TzKeyword::Refuse) {
        emit emitConnectTip(content, uid, token);
    }
}

// Starts and ends a student's turn to speak. Three places have to agree: the flag in the device's
// record, m_speaking and m_currentSpeaker.
void TzWebsocketMode::OnStudentSpeakStateChanged(int uid, int token, const QString &content)
{
    const UidToken key(uid, token);
    if (!ContainOnlineRecord(key)) {
        qCCritical(lcTzRoster) << "in OnStudentSpeakStateChanged onlines not contain the uidToken!";
        return;
    }
    if (!m_classBegun && !isContainsStudentHandUid(uid, token) && userType() != 2) {
        // Before the class a consent is not carried out for user type 1: the speaking flags are
        // cleared and forceStopSpeakingStatus is sent for this device.
        if (content == TzKeyword::Agree && userType() == 1) {
            resetOtherSpeakingUids();
            m_currentSpeaker.reset();
            emit forceStopSpeakingStatus(uid, token);
        }
        return;
    }
    OnlineRecord &record = m_onlines[key];
    const QString name = studentName(uid);
    if (content == TzKeyword::Asking || content == TzKeyword::Agree) {
        // An invitation is refused at the limit; a granted hand never is.
        // Without ">=", once granted hands have taken the list past the limit
        // every further invitation gets through. Without the "listed" checks
        // a student granted twice takes two places, so others are refused
        // below the limit, and one invited again while speaking is refused
        // although he takes no new place.
        const bool listed = m_speaking.contains(key);
        // With a limit of 2 and two speakers, an invitation to a third is refused. A granted hand
        // still makes it 3, and the next invitation is refused as well, since 3 >= 2.
        if (content == TzKeyword::Asking && !listed && m_speaking.size() >= KvConfig::instance()->GetMaxSpeakCount()) {
            qCDebug(lcTzRoster) << "[TzWebsocketMode] exceed max connect count!!!";
            emit emitConnectTip(QStringLiteral("exceed"), uid, token);
            return;
        }
        record.speaking = 1;
        // Being given the turn settles the raised hand, so the row no longer shows the student as
        // waiting.
        record.handUp = 0;
        record.handUpTime = -1;
        m_currentSpeaker = key;
        if (!listed)
            m_speaking.append(key);
        emit openSpeaking(uid);
        rowUpdate(key);
        studentLine(tr("Teacher invite %1 speaking !"), name);
    } else if (content == TzKeyword::Stop && isContainsStudentHandUid(uid, token)) {
        record.speaking = 0;
        m_currentSpeaker.reset();
        m_speaking.removeAll(key);
        emit stopSpeaking(uid);
        rowUpdate(key);
        studentLine(tr("Teacher stop %1 speaking !"), name);
    }
}

void TzWebsocketMode::refreshStopSpeakingState()
{
    // Does nothing unless the current speaker is still online.
    if (!m_currentSpeaker.Valid() || !m_onlines.contains(m_currentSpeaker))
        return;
    stopSpeakingLine(m_currentSpeaker);
    m_currentSpeaker.reset();
    // Works on a copy because stopSpeakingLine() emits signals, and a slot that changes m_speaking
    // would disturb the loop.
    const QList<UidToken> speaking = m_speaking;
    for (const UidToken &key : speaking)
        stopSpeakingLine(key);
    m_speaking.clear();
}

// Goes through RefOnlineRecord(), so a speaker whose device has left since does not get a new
// online record.
void TzWebsocketMode::stopSpeakingLine(const UidToken &key)
{
    RefOnlineRecord(key).speaking = 0;
    OnlineStudentUpdate(key);
    studentLine(tr("Student %1 stop speeking !"), studentName(key.uid()));
}

// Clears the flag for every listed device, with no exception for the one that caused the call.
// Neither m_speaking nor the rows are updated here.
void TzWebsocketMode::resetOtherSpeakingUids()
{
    for (const UidToken &key : qAsConst(m_onlineList)) {
        // Without this check operator[] would add a record for a row that has none.
        if (m_onlines.contains(key))
            m_onlines[key].speaking = 0;
    }
}

// Only the records change; no row update is sent, so the caller has to see to the display.
void TzWebsocketMode::resetAllHandsUpUids()
{
    for (const UidToken &key : qAsConst(m_onlineList)) {
        const auto it = m_onlines.find(key);
        if (it == m_onlines.end())
            continue;
        it->handUp = 0;
        it->handUpTime = -1;
    }
}

// Empties the list of speakers but leaves the flags in the records; ResetSpeakingUid() clears
// those for one student.
void TzWebsocketMode::ClearSpeakingUids()
{
    m_speaking.clear();
    m_currentSpeaker.reset();
}

void TzWebsocketMode::RemoveSpeakingUid(int uid)
{
    for (const UidToken &key : qAsConst(m_speaking)) {
        if (key.uid() == uid) {
            // The key is copied because the reference points into the list being changed, and the
            // return that follows keeps the loop from going on over it.
            m_speaking.removeAll(UidToken(key));
            return;
        }
    }
}

// Clears the flag for the student's first listed device and stops there; m_speaking is left as it
// is.
void TzWebsocketMode::ResetSpeakingUid(int uid)
{
    for (const UidToken &key : qAsConst(m_onlineList)) {
        if (key.uid() == uid) {
            if (m_onlines.contains(key))
                m_onlines[key].speaking = 0;
            return;
        }
    }
}

// A uid of -1 resets every device, whatever the token. Otherwise exactly the device with this uid
// and token is reset, and other devices of the student keep their state.
void TzWebsocketMode::ResetAttendanceState(int uid, int token)
{
    for (auto it = m_onlines.begin(); it != m_onlines.end(); ++it) {
        if (uid == -1 || it.key() == UidToken(uid, token))
            it->doneState = 0;
    }
}

// Gives the device a student speaks with, the first in the list if there are several, or -1 if he
// is not speaking.
int TzWebsocketMode::GetSpeakingToken(int uid) const
{
    for (const UidToken &key : m_speaking) {
        if (key.uid() == uid)
            return key.token();
    }
    return -1;
}

// Sets the flag without emitting classBegin or classEnd, which only the channel's own signal does.
void TzWebsocketMode::setClassBeginFlagManual(bool start)
{
    m_classBegun = start;
}

// Ends the silence during the replay of the history: from here on student lines reach the chat and
// video switches are acted on.
void TzWebsocketMode::OnFirstReceive()
{
    m_firstReceived = true;
}

// m_firstReceived stays set, so after a simple drop lines go on being shown; only a reload holds
// them back again.
void TzWebsocketMode::OnWebSocketDisConnected()
{
    m_shownPraiseLines.connectionLost();
    InserResponseMessage(tr("Chat link disconnected !"), true);
    emit emitConnectTip(QStringLiteral("disconnect"), 0, 0);
}

void TzWebsocketMode::OnWebSocketReConnected()
{
    InserResponseMessage(tr("Chat link connected !"), true);
    // During a class the tip is a different one, so the receiver can tell a reconnect in a running
    // class from one before or after it.
    emit emitConnectTip(m_classBegun ? QStringLiteral("resend_start") : QStringLiteral("reconnect"), 0, 0);
}

void TzWebsocketMode::OnOpeningAnswered()
{
    m_shownPraiseLines.openingAnswered();
}

void TzWebsocketMode::OnWebSocketReload()
{
    // The new connection replays its history, so lines are held back again until the next
    // firstReceive. The line below is forced and appears all the same.
    m_firstReceived = false;
    // The old connection is dropped and what it held is not sent.
    m_shownPraiseLines.connectionLost();
    InserResponseMessage(tr("ClassPlayid:") + QString::number(TzGlobalValue::GetPlanId()), true);
}

// Text, praise and system lines -------------------------------------------

bool TzWebsocketMode::InserResponseMessage(const QString &text, bool force)
{
    // The history replayed after connecting adds no lines about the past.
    if (!m_firstReceived && !force)
        return false;
    qCDebug(lcTzRoster).noquote() << "[TzWebsocketMode] InserResponseMessage message:" << text;
    MessageRecord record;
    record.kind = MessageRecord::System;
    record.text = text;
    record.time = uint(QDateTime::currentSecsSinceEpoch());
    emit systemTextMsg(record);
    return true;
}

// Returns an empty name for an unknown uid, so lines can be built without a check.
QString TzWebsocketMode::studentName(int uid) const
{
    const auto it = m_students.constFind(uid);
    return it == m_students.constEnd() ? QString() : it->name;
}

// `text` has one %1, which takes the coloured name. The name is put into the colour template first
// and the result into the text, so a "%1" inside a name is not filled in again.
bool TzWebsocketMode::studentLine(const QString &text, const QString &name)
{
    // Nothing to build while lines are held back.
    if (!m_firstReceived)
        return false;
    // Escaped: without this a name such as "<img src=…>" would be taken as
    // markup by the chat's rich text instead of shown as written.
    return InserResponseMessage(text.arg(TzKeyword::ChatNameColor.arg(name.toHtmlEscaped())), false);
}

// Only tells that chat messages have come, once per batch; their content is not read here.
void TzWebsocketMode::OnReceiveTextMsg(const QJsonArray &jsonArray)
{
    if (!jsonArray.isEmpty())
        emit receiveMsg();
}

// To be called when a praise line is shown before the server has passed the praise back, so that
// OnReceiveGoodMsg() can leave out the second line.
void TzWebsocketMode::notePraiseLineShown(int uid)
{
    // A praise of a student not in the roster comes back without a line.
    if (m_students.contains(uid))
        m_shownPraiseLines.note(uid);
}

// Adds up the praises of a batch per student and writes the totals at the end, so a student
// praised five times has his rows refreshed once.
void TzWebsocketMode::OnReceiveGoodMsg(const QJsonArray &jsonArray)
{
    const int own = ownToken();
    QMap<int, int> counts;
    for (const QJsonValue &item : jsonArray) {
        if (!item.isObject())
            continue;
        const QJsonObject object = item.toObject();
        const int uid = object.value(TzKey::UserTo).toInt();
        const auto student = m_students.constFind(uid);
        if (student == m_students.constEnd())
            continue;
        const int added = intValue(object.value(TzKey::Content));
        const auto count = counts.find(uid);
        if (count == counts.end())
            counts.insert(uid, student->goodCount + added);
        else
            *count += added;
        // The server passes the teacher's own praise back. Where the teacher
        // showed its line at once (random pick, buzzer), a second line here
        // would show two praises where one was given.
        const bool ownPraise = UidToken::tokenFromHex(object.value(TzKey::UserFromFlag).toString()) == own;
        // Stands after the counting: a praise whose line was shown already must still raise the
        // total. takeEcho() is asked only for praises from this device, so one from somebody else
        // does not use up a noted line.
        if (ownPraise && m_shownPraiseLines.takeEcho(uid))
            continue;
        studentLine(QStringLiteral("学生%1获得点赞"), student->name);
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Stores the total, not the difference, because the entry already includes the old count.
        m_students[it.key()].goodCount = it.value();
        for (const UidToken &key : m_tokens.value(it.key()))
            OnlineStudentUpdate(key);
    }
}
