/*
 * Keeps one JSON object in memory, answers lookups from it and derives two further lists, the
 * dated lessons and the red packets. A load swaps the object in, then builds the lessons before
 * the red packets, because the packet history names its lesson by position in the lesson list.
 * Changing the day rebuilds both lists in the same order. Lookups hand out copies, with an empty
 * object for "not found", while the red packet calls hand out pointers into the stored list.
 */
#include "devdataset.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

// The resource lives in this static library; its registration must be pulled in by hand.
static void initDemoResource()
{
    // The macro cannot be used inside a namespace, which is why this function stands outside the
    // unnamed one below.
    Q_INIT_RESOURCE(devserver);
}

namespace {

// Returns the first match in array order, so with duplicate keys the earlier entry wins. The
// comparison is strict about JSON types: a number 5 does not equal a string "5", so ids are looked
// up as int and uids and mobiles as strings.
QJsonObject findBy(const QJsonArray &array, const QString &key, const QJsonValue &value)
{
    for (const QJsonValue &item : array) {
        const QJsonObject object = item.toObject();
        if (object.value(key) == value)
            return object;
    }
    return QJsonObject();
}

// Section 3 gives "第3课时".
QString sectionName(int section)
{
    return QStringLiteral("第%1课时").arg(section);
}

} // namespace

// Until a load succeeds the document is empty, and lookups find nothing.
DevDataSet::DevDataSet()
    : m_today(QDate::currentDate())
{}

// `error` may be null; it is written on failure and left alone on success.
bool DevDataSet::load(const QString &path, QString *error)
{
    // Has to come before the file is opened, since the default path points into this resource.
    initDemoResource();
    const QString file = path.isEmpty() ? QStringLiteral(":/devserver/demo.json") : path;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the data file %1: %2").arg(file, input.errorString());
        return false;
    }
    return loadJson(input.readAll(), error);
}

// Everything is checked before the first member changes, so a failed load leaves the earlier data,
// codes and red packets in place. The question id counter is not reset by a load and goes on from
// where it was.
bool DevDataSet::loadJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Valid JSON whose top level is an array is refused too; the message then tells this case from
    // a syntax error.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (error) {
            *error = parseError.error != QJsonParseError::NoError
                ? QStringLiteral("the data file is not valid JSON: %1 at offset %2")
                      .arg(parseError.errorString())
                      .arg(parseError.offset)
                : QStringLiteral("the data file does not hold a JSON object");
        }
        return false;
    }
    m_document = document.object();
    m_imageCodes.clear();
    m_smsCodes.clear();
    m_pointsSpent.clear();
    // Red packets need the finished lessons to turn a lesson's position into its plan id.
    generateLessons();
    generateRedPackets();
    return true;
}

// An invalid date means the current one. The rebuild discards states set with setLessonState and
// red packets added or grabbed since the load; picture and SMS codes survive it.
void DevDataSet::setToday(const QDate &today)
{
    m_today = today.isValid() ? today : QDate::currentDate();
    generateLessons();
    generateRedPackets();
}

// Full addresses pass through, and an empty path stays empty instead of becoming the bare base.
// Base and path are joined without a separator, so the base must end with a slash and paths such
// as "pictures/lesson_7001.png" must not begin with one.
QString DevDataSet::absoluteUrl(const QString &path) const
{
    if (path.isEmpty() || path.contains(QLatin1String("://")))
        return path;
    return m_baseUrl + path;
}

// The first account whose "types" object holds a true "teacher". It has to be a JSON boolean:
// toBool() gives false for 1 or "true".
QJsonObject DevDataSet::teacher() const
{
    const QJsonArray accounts = m_document.value(QStringLiteral("accounts")).toArray();
    for (const QJsonValue &account : accounts) {
        if (account.toObject().value(QStringLiteral("types")).toObject().value(QStringLiteral("teacher")).toBool())
            return account.toObject();
    }
    return QJsonObject();
}

// A name match takes precedence over a mobile match, even when the account with that mobile stands
// earlier in the list.
QJsonObject DevDataSet::accountByName(const QString &nameOrMobile) const
{
    const QJsonArray accounts = m_document.value(QStringLiteral("accounts")).toArray();
    const QJsonObject byName = findBy(accounts, QStringLiteral("name"), nameOrMobile);
    return byName.isEmpty() ? findBy(accounts, QStringLiteral("mobile"), nameOrMobile) : byName;
}

QJsonObject DevDataSet::classById(int classId) const
{
    return findBy(m_document.value(QStringLiteral("classes")).toArray(), QStringLiteral("classId"), classId);
}

// Qt's JSON values are copies, so each changed class is put back into its array and the array into
// the document at the end. Classes already at `size` or above keep their students. The lessons'
// "userTotal" is counted in generateLessons and takes in the new students when that next runs.
void DevDataSet::growClasses(int size)
{
    QJsonArray classes = m_document.value(QStringLiteral("classes")).toArray();
    for (int c = 0; c < classes.size(); ++c) {
        QJsonObject schoolClass = classes.at(c).toObject();
        const int classId = schoolClass.value(QStringLiteral("classId")).toInt();
        const QJsonArray groups = schoolClass.value(QStringLiteral("groups")).toArray();
        QJsonArray students = schoolClass.value(QStringLiteral("students")).toArray();
        // Generated students share the picture of the class's first student.
        const QString thumb = students.isEmpty()
            ? QString()
            : students.first().toObject().value(QStringLiteral("thumb")).toString();
        // Numbering goes on after the existing students, so a second call with the same size adds
        // nothing.
        for (int number = students.size() + 1; number <= size; ++number) {
            // Class 12, number 7 gives uid 1200007 and, padded to eight digits, mobile
            // 13901200007. Uids of different classes stay apart only while numbers are below
            // 100000, and the product has to fit an int.
            const int uid = classId * 100000 + number;
            // Derived from the uid alone, so a student's token is the same on every run.
            const QByteArray token = QCryptographicHash::hash(QByteArray::number(uid), QCryptographicHash::Md5).toHex();
            // Deals students out in turn: with 3 groups, number 7 goes to index 1 and number 8 to
            // index 2. Without groups the group id becomes 0.
            const QJsonObject group = groups.isEmpty() ? QJsonObject() : groups.at(number % groups.size()).toObject();
            // The remark is the name, as a school's record holds it for a
            // student without a nickname: the list shows the name alone.
            const QString name = QStringLiteral("学生%1").arg(number, 4, 10, QLatin1Char('0'));
            students.append(
                QJsonObject{{QStringLiteral("uid"), QString::number(uid)},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("ramarkName"), name},
                            {QStringLiteral("thumb"), thumb},
                            {QStringLiteral("mobile"), QStringLiteral("139%1").arg(uid, 8, 10, QLatin1Char('0'))},
                            {QStringLiteral("groupId"), group.value(QStringLiteral("groupId")).toInt()},
                            {QStringLiteral("token"), QString::fromLatin1(token)}});
        }
        schoolClass.insert(QStringLiteral("students"), students);
        classes.replace(c, schoolClass);
    }
    m_document.insert(QStringLiteral("classes"), classes);
}

QJsonObject DevDataSet::courseById(int courseId) const
{
    return findBy(m_document.value(QStringLiteral("courses")).toArray(), QStringLiteral("courseId"), courseId);
}

// Searches class by class; a uid present in two classes yields the entry of the earlier class.
QJsonObject DevDataSet::studentByUid(const QString &uid) const
{
    const QJsonArray classes = m_document.value(QStringLiteral("classes")).toArray();
    for (const QJsonValue &schoolClass : classes) {
        const QJsonObject student = findBy(schoolClass.toObject().value(QStringLiteral("students")).toArray(),
                                           QStringLiteral("uid"), uid);
        if (!student.isEmpty())
            return student;
    }
    return QJsonObject();
}

QJsonObject DevDataSet::visitorByUid(const QString &uid) const
{
    return findBy(m_document.value(QStringLiteral("visitors")).toArray(), QStringLiteral("uid"), uid);
}

QJsonObject DevDataSet::lessonByPlanId(int planId) const
{
    for (const QJsonObject &lesson : m_lessons) {
        if (lesson.value(QStringLiteral("plan_id")).toInt() == planId)
            return lesson;
    }
    return QJsonObject();
}

// Changes the generated lesson, not its template in the document, so the state lasts until the
// lessons are next generated.
bool DevDataSet::setLessonState(int planId, int type, const QString &status)
{
    for (QJsonObject &lesson : m_lessons) {
        if (lesson.value(QStringLiteral("plan_id")).toInt() != planId)
            continue;
        lesson.insert(QStringLiteral("type"), type);
        lesson.insert(QStringLiteral("status"), status);
        return true;
    }
    return false;
}

// Gives an invalid QDate when the text is missing or not an ISO date.
QDate DevDataSet::lessonDate(const QJsonObject &lesson) const
{
    return QDate::fromString(lesson.value(QStringLiteral("date")).toString(), Qt::ISODate);
}

QJsonObject DevDataSet::lastLessonOf(int classId, const QDate &date) const
{
    QJsonObject found;
    for (const QJsonObject &lesson : m_lessons) {
        // No early exit: each later match replaces the former, so list order decides and not
        // "start_time".
        if (lessonDate(lesson) == date && lesson.value(QStringLiteral("class_id")).toInt() == classId)
            found = lesson;
    }
    return found;
}

// Makes one lesson per template and skips none, so a lesson's index equals its template's index.
// generateRedPackets depends on that.
void DevDataSet::generateLessons()
{
    m_lessons.clear();
    const QJsonArray templates = m_document.value(QStringLiteral("lessons")).toArray();
    // Plan ids follow template order: with the default start the third template gets 7003.
    // Inserting a template in the middle shifts the ids after it.
    const int firstPlanId = m_document.value(QStringLiteral("firstPlanId")).toInt(7001);
    for (int i = 0; i < templates.size(); ++i) {
        const QJsonObject t = templates.at(i).toObject();
        // An unknown course or class gives an empty object here, and the lesson then carries id 0
        // and empty names instead of being dropped.
        const QJsonObject course = courseById(t.value(QStringLiteral("course")).toInt());
        const QJsonObject schoolClass = classById(t.value(QStringLiteral("class")).toInt());
        const int planId = firstPlanId + i;
        const int section = t.value(QStringLiteral("section")).toInt(1);
        // "day" is an offset from today and may be negative: -1 is yesterday. Keys a template
        // leaves out take the defaults given in the calls below.
        QJsonObject lesson{
            {QStringLiteral("date"), m_today.addDays(t.value(QStringLiteral("day")).toInt()).toString(Qt::ISODate)},
            {QStringLiteral("dayFlag"), t.value(QStringLiteral("dayFlag")).toInt(1)},
            {QStringLiteral("priced"), t.value(QStringLiteral("priced")).toBool(true)},
            {QStringLiteral("start_time"), t.value(QStringLiteral("time")).toString()},
            {QStringLiteral("status"), t.value(QStringLiteral("status")).toString()},
            {QStringLiteral("type"), t.value(QStringLiteral("type")).toInt()},
            {QStringLiteral("class_id"), schoolClass.value(QStringLiteral("classId")).toInt()},
            {QStringLiteral("course_id"), course.value(QStringLiteral("courseId")).toInt()},
            {QStringLiteral("plan_id"), planId},
            {QStringLiteral("course_type"), t.value(QStringLiteral("course_type")).toString(QStringLiteral("1"))},
            {QStringLiteral("user_type"), t.value(QStringLiteral("user_type")).toInt(1)},
            {QStringLiteral("play_mode"), t.value(QStringLiteral("play_mode")).toInt(1)},
            // Every lesson its own file name: the client caches pictures by it.
            {QStringLiteral("thumb"), QStringLiteral("pictures/lesson_%1.png").arg(planId)},
            {QStringLiteral("title"),
             t.value(QStringLiteral("title")).toString(course.value(QStringLiteral("courseName")).toString())},
            {QStringLiteral("class_name"), schoolClass.value(QStringLiteral("className")).toString()},
            {QStringLiteral("userTotal"),
             QString::number(schoolClass.value(QStringLiteral("students")).toArray().size())},
            {QStringLiteral("num"), QString::number(course.value(QStringLiteral("sections")).toInt())},
            {QStringLiteral("section_name"), t.value(QStringLiteral("sectionName")).toString(sectionName(section))},
            {QStringLiteral("section_desc"),
             QStringLiteral("%1 %2").arg(course.value(QStringLiteral("courseName")).toString(), sectionName(section))},
        };
        m_lessons.append(lesson);
    }
}

// Replays the document's history through addRedPacket and grabRedPacketShare, so that shares and
// spent points follow the same rules as live packets.
void DevDataSet::generateRedPackets()
{
    m_redPackets.clear();
    m_pointsSpent.clear();
    // Restarting the ids gives the same history the same packet ids after each rebuild.
    m_nextRedPacketId = 12;
    const QJsonArray history = m_document.value(QStringLiteral("redPackets")).toArray();
    for (const QJsonValue &item : history) {
        const QJsonObject entry = item.toObject();
        const int lesson = entry.value(QStringLiteral("lesson")).toInt();
        // `lesson` is a zero-based position in the lesson list; entries pointing outside it are
        // skipped and use up no id.
        if (lesson < 0 || lesson >= m_lessons.size())
            continue;
        const int planId = m_lessons.at(lesson).value(QStringLiteral("plan_id")).toInt();
        RedPacket *packet = addRedPacket(planId, entry.value(QStringLiteral("value")).toInt(),
                                         entry.value(QStringLiteral("number")).toInt());
        if (!packet)
            continue;
        // Replaces the creation time addRedPacket has just set. The pointer stays valid through
        // this pass, since grabbing a share appends no packet.
        packet->created = QDateTime::currentDateTime().addSecs(-60 * entry.value(QStringLiteral("minutesAgo")).toInt());
        const QJsonArray receivers = entry.value(QStringLiteral("receivers")).toArray();
        // Receivers take the shares in the order listed; repeated uids and those beyond the number
        // of shares get nothing.
        for (const QJsonValue &uid : receivers)
            grabRedPacketShare(packet->id, uid.toString());
    }
}

// A code set in the document is used as it stands, which makes the sign-in predictable; otherwise
// four characters are drawn at random. A new code replaces the device's former one.
QString DevDataSet::newImageCode(const QString &imei)
{
    QString code = text(QStringLiteral("imageCode"));
    if (code.isEmpty()) {
        // Letters and digits that cannot be mistaken for one another.
        static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
        for (int i = 0; i < 4; ++i)
            code += alphabet.at(QRandomGenerator::global()->bounded(alphabet.size()));
    }
    m_imageCodes.insert(imei, code);
    return code;
}

// Nothing is sent: the document's fixed code is just stored under the mobile, where smsCode()
// finds it.
void DevDataSet::sendSmsCode(const QString &mobile)
{
    m_smsCodes.insert(mobile, text(QStringLiteral("smsCode")));
}

// Every plan starts with the same allowance. With a "planPoint" of 100 and one packet of 30, 70
// remain.
int DevDataSet::planPoints(int planId) const
{
    return m_document.value(QStringLiteral("planPoint")).toInt() - m_pointsSpent.value(planId);
}

// The returned pointer goes into m_redPackets, so it may dangle once another packet is added or
// the list is rebuilt; keep the id for later use.
DevDataSet::RedPacket *DevDataSet::addRedPacket(int planId, int value, int number)
{
    // More shares than points would leave some share at 0, which grabRedPacketShare uses to say
    // that nothing was given.
    if (value <= 0 || number <= 0 || number > value)
        return nullptr;
    RedPacket packet;
    packet.id = m_nextRedPacketId++;
    packet.planId = planId;
    packet.value = value;
    packet.created = QDateTime::currentDateTime();
    // Equal shares, the remainder going to the first ones.
    for (int i = 0; i < number; ++i) {
        // 10 points in 3 shares: 10 / 3 is 3 with remainder 1, giving 4, 3, 3, which add up to 10
        // again.
        packet.shares << value / number + (i < value % number ? 1 : 0);
        packet.receivers << QString();
    }
    // The three lists run in parallel, one index per share, and must keep the same length.
    packet.receiveTimes.resize(number);
    // The whole value is charged at once, whether or not shares are taken; cancelRedPacket returns
    // the untaken part.
    m_pointsSpent[planId] += value;
    m_redPackets.append(packet);
    return &m_redPackets.last();
}

DevDataSet::RedPacket *DevDataSet::redPacket(int id)
{
    for (RedPacket &packet : m_redPackets) {
        if (packet.id == id)
            return &packet;
    }
    return nullptr;
}

// These pointers too are for immediate use, as adding a packet can move the stored ones.
QVector<const DevDataSet::RedPacket *> DevDataSet::redPackets(int planId) const
{
    QVector<const RedPacket *> result;
    for (const RedPacket &packet : m_redPackets) {
        if (packet.planId == planId)
            result << &packet;
    }
    return result;
}

int DevDataSet::grabRedPacketShare(int id, const QString &uid)
{
    RedPacket *packet = redPacket(id);
    // One share per uid: a second attempt gives 0, as do an unknown id and a cancelled packet.
    if (!packet || packet->cancelled || packet->receivers.contains(uid))
        return 0;
    // The first empty receiver marks the next free share, so the larger shares at the front go
    // first.
    const int free = packet->receivers.indexOf(QString());
    if (free < 0)
        return 0;
    packet->receivers[free] = uid;
    packet->receiveTimes[free] = QDateTime::currentDateTime();
    return packet->shares.at(free);
}

void DevDataSet::cancelRedPacket(RedPacket &packet)
{
    // Without this check a second cancel would give the points back twice.
    if (packet.cancelled)
        return;
    packet.cancelled = true;
    for (int i = 0; i < packet.shares.size(); ++i) {
        // With shares 4, 3, 3 and the first one taken, 6 points return to the plan.
        if (packet.receivers.at(i).isEmpty())
            m_pointsSpent[packet.planId] -= packet.shares.at(i);
    }
}
