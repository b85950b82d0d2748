/*
 * Feeds batches of JSON channel messages straight into the class roster model and compares the
 * signals it emits, in order, and the state it is left in. The model is one shared instance, so
 * before every test function and data row init() loads class 301 again and brings two of its
 * students online. A SignalRecorder made after that preparation sees only what the test itself
 * causes. The user type, the class flag and the speaking list are put back by init() too, while a
 * changed speaker limit must be restored by the test that changes it. Visitors' details come from
 * a local development server, so those tests wait with QTRY macros where the others compare at
 * once.
 */
#include "channelmessages.h"
#include "signalrecorder.h"

#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"

#include "testsupport.h"

#include <QLoggingCategory>
#include <QTest>
#include <QTranslator>

#include <functional>

using namespace ChannelMessages;

// Test columns travel in a QVariant, so these types must be known to the metatype system before
// addColumn and QFETCH use them. The declarations have to stand outside any namespace. The second
// also covers Check, which is an alias of the same type.
Q_DECLARE_METATYPE(QList<QJsonObject>)
Q_DECLARE_METATYPE(std::function<bool(TzWebsocketMode *)>)

namespace {

using Check = std::function<bool(TzWebsocketMode *)>;

// Student tokens of class 301 and their numbers.
const QString Li = QStringLiteral("1a2b3"), Zhang = QStringLiteral("2b3c4"), Wang = QStringLiteral("3c4d5");
// The same tokens as numbers, for keys and for tips, which print them in decimal: 0x1a2b3 appears
// as 107187.
const int LiToken = 0x1a2b3, ZhangToken = 0x2b3c4;

// The name goes in unchanged, so a test about markup in names must pass text that is already
// escaped.
QString orange(const QString &name)
{
    return QStringLiteral("<font color='#ff6705'>%1</font>").arg(name);
}

// Builds the recorder's entry for a line about a student. The inner arg fills the text first, then
// the result goes into the signal's brackets: line("Student %1 online !", "A") gives
// systemTextMsg(Student <font color='#ff6705'>A</font> online !).
QString line(const QString &text, const QString &name)
{
    return QStringLiteral("systemTextMsg(%1)").arg(text.arg(orange(name)));
}

// Looks up one device by its exact user and token pair. An unknown device gives a default record
// instead of a failure, so a field that reads 0 does not by itself prove that the device is
// online.
OnlineRecord online(int uid, int token)
{
    return TzWebsocketMode::instance()->GetOnlineRecord(UidToken(uid, token));
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot named like a test with _data
// added supplies that test's rows. A new test has to be declared here as a slot or it will not
// run.
class TestTzWebsocketMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void signalCodes_data();
    void signalCodes();
    void rosterLoad_data();
    void rosterLoad();
    void listsAndReads();
    void studentOnTwoDevices();
    void speakerLimit();
    void endAllSpeaking();
    void beforeClass_data();
    void beforeClass();
    void channelEvents();
    void praiseBatch();
    void aPraiseShownAtOnceComesBackWithoutALine();
    void aPraiseWhoseEchoCannotComeHidesNoLine_data();
    void aPraiseWhoseEchoCannotComeHidesNoLine();
    void namesAreEscaped();
    void presenceLineNames_data();
    void presenceLineNames();
    void visitorComesAndGoes();
    void visitorGoneBeforeItsInformation();
    void visitorAddedToTheClassKeepsHisDevice();
    void visitorOnASecondDeviceGetsHisInformation();
    void visitorAddedBeforeHisInformationComesOnline();
    void visitorOnTwoDevicesStaysListed_data();
    void visitorOnTwoDevicesStaysListed();
    void aDeviceLeavingEndsOnlyWhatItDid_data();
    void aDeviceLeavingEndsOnlyWhatItDid();
    void addedStudentStaysOffline();
    void counselorClass();
    void linesInChinese();
    void cleanupTestCase();

private:
    QJsonArray classStudents(int classId);
    void signIn();
    // Hands the messages over as one batch in the order given, by a direct call without a socket.
    // Whatever the model does synchronously has therefore happened when this returns.
    void dispatch(const QList<QJsonObject> &messages) { m_mode->OnReceiveSignalMsg(array(messages)); }

    // Supplies the class data for the roster and answers the model's requests for user
    // information.
    DevServerFixture m_server;
    // The shared instance, not owned here. QTEST_MAIN creates the application before the test
    // object, so the model is first reached with an application in place.
    TzWebsocketMode *m_mode = TzWebsocketMode::instance();
};

// Builds the roster from the server's own data, so the uids, groups and remarks the tests expect
// are those of class 301 there. A student whose group is not found goes without a group name.
QJsonArray TestTzWebsocketMode::classStudents(int classId)
{
    // As the class list reply has them: group names, no device tokens.
    const QJsonObject schoolClass = m_server.data().classById(classId);
    QJsonArray students;
    for (const QJsonValue &item : schoolClass.value("students").toArray()) {
        QJsonObject student = item.toObject();
        // Without tokens in the roster, the model can learn of a device only from the messages a
        // test sends.
        student.remove("token");
        for (const QJsonValue &group : schoolClass.value("groups").toArray()) {
            // QJsonValue compares type as well as value, so both sides must hold the id in the
            // same form: the number 1 does not equal the string "1".
            if (group.toObject().value("groupId") == student.value("groupId"))
                student.insert("groupName", group.toObject().value("groupName"));
        }
        students.append(student);
    }
    return students;
}

// Runs once before all tests. A failed check here keeps every test from running.
void TestTzWebsocketMode::initTestCase()
{
    // Silences debug output of the service categories and the roster's warnings, which the
    // malformed input in the rows below could otherwise bring up. Warnings of the other service
    // categories still show.
    QLoggingCategory::setFilterRules(QStringLiteral("orbel.service.*.debug=false\norbel.service.roster.warning=false"));
    QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
    m_server.signInClient();
    // Five is more than any test outside speakerLimit() grants, so no invitation is refused there
    // by accident. Setting and loading go together, as they do in speakerLimit().
    KvConfig::setValue(QStringLiteral("connect"), QStringLiteral("max_speak_count"), 5);
    KvConfig::instance()->load();
    // channelEvents() expects this number in its ClassPlayid line.
    TzGlobalValue::SetPlanId(7001);
}

// Runs before every test function and every data row. The order matters: the class flag and the
// groups must be in place before students are loaded and messages handled.
void TestTzWebsocketMode::init()
{
    // Several tests switch to user type 1 or 2, which changes how hands, speaking and groups are
    // treated, so the type is put back each time.
    TzGlobalValue::SetUserType(4);
    m_mode->setClassBeginFlagManual(true);
    // Lifts the hold on lines about students, which a reload of the channel in an earlier test may
    // have left in force.
    m_mode->OnFirstReceive();
    m_mode->ClearSpeakingUids();
    // Groups come before students, because for user type 2 the loading of students keeps only
    // those in groups of type 1.
    m_mode->LoadStudentGroups(m_server.data().classById(301).value("groups").toArray());
    // Loading empties the online list and puts all six students offline, whatever the test before
    // left.
    m_mode->LoadStudentsData(classStudents(301));
    // Online rows 0 and 1 are now 20001 and 20002, and offline rows 0 to 3 hold the other four,
    // starting with 20003. The row numbers expected throughout the tests rest on this.
    dispatch({signalFrom(20001, Li, 1006, "online"), signalFrom(20002, Zhang, 1006, "online")});
    // If this fails, Qt Test skips the test function instead of running it on a wrong roster.
    QCOMPARE(m_mode->GetOnlineCount(), 2);
}

// One row per incoming code: the frame, the model's signals in order, and
// what it leaves in the roster. Before each row 20001 (李明) and 20002
// (张小红) are online, the other four of class 301 offline, the class has
// begun.
// clang-format off
void TestTzWebsocketMode::signalCodes_data()
{
    // The column names must match the variable names in the QFETCH lines of signalCodes().
    QTest::addColumn<QList<QJsonObject>>("messages");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<Check>("check");
    // For rows where the list of signals says everything and the roster needs no look.
    const Check none = [](TzWebsocketMode *) { return true; };
    // Shared by "asking" and "agree", which show the same line. The English texts are compared
    // letter for letter and also serve as the keys of the translations.
    const QString invite = QStringLiteral("Teacher invite %1 speaking !");

    // Two devices are online, so the new one is appended as row 2. 20003 is the first offline
    // student, hence the removal of offline row 0.
    QTest::newRow("1006 online") << QList<QJsonObject>{signalFrom(20003, Wang, 1006, "online")}
        << QStringList{"beginInsertOnline(2,2)", "endInsertOnline()", "beginRemoveOffline(0,0)", "endRemoveOffline()",
                       line("Student %1 online !", QStringLiteral("王刚")), "listChanged()", "updateOnline(2,2)"}
        << Check([](TzWebsocketMode *m) { return m->GetOnlineUidTokenAt(2) == UidToken(20003, 0x3c4d5) && online(20003, 0x3c4d5).deviceType == 1; });
    // A repeated online message for a listed device must not add a second row or a second line.
    QTest::newRow("1006 online again") << QList<QJsonObject>{signalFrom(20001, Li, 1006, "online")} << QStringList() << none;
    // Four students are offline in rows 0 to 3, so the one who leaves is appended as row 4. The
    // line carries the remark in brackets because it differs from the name.
    QTest::newRow("1006 offline") << QList<QJsonObject>{signalFrom(20002, Zhang, 1006, "offline")}
        << QStringList{"beginRemoveOnline(1,1)", "endRemoveOnline()", "forceRemoveFromSpeaking(20002)",
                       line("Student %1 offline !", QStringLiteral("张小红(小红)")), "beginInsertOffline(4,4)", "endInsertOffline()", "listChanged()"}
        << Check([](TzWebsocketMode *m) { return m->GetOfflineUidAt(4) == 20002 && !m->ContainOnlineRecord(20002, ZhangToken); });
    QTest::newRow("1006 offline, not online") << QList<QJsonObject>{signalFrom(20005, "5e6f7", 1006, "offline")} << QStringList() << none;
    // The teacher's own presence is no roster entry: listeners are told of a change, but no row
    // and no line appear.
    QTest::newRow("1006 own token") << QList<QJsonObject>{signalFrom(10001, TeacherToken.left(5), 1006, "online")}
        << QStringList{"listChanged()"} << none;
    // The message text is the new name. The student's row is refreshed in place and no line is
    // shown.
    QTest::newRow("2100 rename") << QList<QJsonObject>{signalFrom(20001, Li, 2100, "李小明")} << QStringList{"updateOnline(0,0)"}
        << Check([](TzWebsocketMode *m) { return m->GetStudentRecord(20001).name == QStringLiteral("李小明"); });
    // The signal comes although init() has already marked the class as begun.
    QTest::newRow("1008 start") << QList<QJsonObject>{signalFrom(0, "", 1008, "start")} << QStringList{"classBegin()"}
        << Check([](TzWebsocketMode *m) { return m->isClassBegined(); });
    QTest::newRow("1008 close") << QList<QJsonObject>{signalFrom(0, "", 1008, "close")} << QStringList{"classEnd()"}
        << Check([](TzWebsocketMode *m) { return !m->isClassBegined(); });
    // 20003 is in the class already, so adding him again shows the line but moves nobody: four
    // students stay offline.
    QTest::newRow("1200 add") << QList<QJsonObject>{signalTo(20003, Wang, 1200, "add")}
        << QStringList{line("teacher add student %1 !", "王刚"), "listChanged()"}
        << Check([](TzWebsocketMode *m) { return m->GetOfflineCount() == 4; });
    // A deleted student who is online is not dropped. He moves from online row 0 to visitor row 0
    // with the same device, and his record stays with another kind.
    QTest::newRow("1200 delete") << QList<QJsonObject>{signalTo(20001, Li, 1200, "delete")}
        << QStringList{line("teacher delete student %1 !", "李明"), "beginRemoveOnline(0,0)", "endRemoveOnline()",
                       "beginInsertTourist(0,0)", "endInsertTourist()", "listChanged()"}
        << Check([](TzWebsocketMode *m) { return m->GetStudentRecord(20001).kind == StudentRecord::NotInClass && m->GetTouristUidTokenAt(0) == UidToken(20001, LiToken); });
    // The order is part of the check: here the line comes before the signal, while in the two rows
    // that follow the signal comes first.
    QTest::newRow("1010 notalk, own token") << QList<QJsonObject>{signalFrom(10001, TeacherToken.left(5), 1010, "notalk")}
        << QStringList{QStringLiteral("systemTextMsg(进入集体禁言模式)"), "signalNotalk()"} << none;
    QTest::newRow("1010 reply") << QList<QJsonObject>{signalFrom(10001, TeacherToken.left(5), 1010, "reply")}
        << QStringList{"signalreply()", QStringLiteral("systemTextMsg(进入仅老师可见模式)")} << none;
    QTest::newRow("1010 normal") << QList<QJsonObject>{signalFrom(10001, TeacherToken.left(5), 1010, "normal")}
        << QStringList{"signalIntoNormal()", QStringLiteral("systemTextMsg(进入聊天模式)")} << none;
    // 20003 is offline, in row 0, and a login request from him is accepted all the same. Its id is
    // kept with the student, not with a device.
    QTest::newRow("1700 QR request") << QList<QJsonObject>{signalFrom(20003, Wang, 1700, "qr-1")} << QStringList{"updateOffline(0,0)"}
        << Check([](TzWebsocketMode *m) { return m->GetStudentRecord(20003).qrLoginPending && m->GetStudentRecord(20003).qrLoginIds == QStringList{"qr-1"}; });
    // The answer names the request by the id inside its JSON text. With the only request answered,
    // the pending mark goes, which refreshes the row a second time.
    QTest::newRow("1701 QR answered") << QList<QJsonObject>{signalFrom(20003, Wang, 1700, "qr-1"), signalFrom(20003, Wang, 1701, R"({"qruuid":"qr-1"})")}
        << QStringList{"updateOffline(0,0)", "updateOffline(0,0)"}
        << Check([](TzWebsocketMode *m) { return !m->GetStudentRecord(20003).qrLoginPending; });
    QTest::newRow("1801 buzzer") << QList<QJsonObject>{signalFrom(20002, Zhang, 1801, "")} << QStringList{"studentRaceToAnswer(20002)"} << none;
    QTest::newRow("1002 ask") << QList<QJsonObject>{signalFrom(20001, Li, 1002, "ask")}
        << QStringList{line("Student %1 raise hand !", "李明"), "updateOnline(0,0)", "studentHandsup()"}
        << Check([](TzWebsocketMode *) { return online(20001, LiToken).handUp == 1 && online(20001, LiToken).handUpTime > 0; });
    // Going up, the line comes before the row update; going down, it comes after. The time returns
    // to -1, not to 0.
    QTest::newRow("1002 ask, cancel") << QList<QJsonObject>{signalFrom(20001, Li, 1002, "ask"), signalFrom(20001, Li, 1002, "cancel")}
        << QStringList{line("Student %1 raise hand !", "李明"), "updateOnline(0,0)", "studentHandsup()", "updateOnline(0,0)",
                       line("Student %1 stop hand !", "李明")}
        << Check([](TzWebsocketMode *) { return online(20001, LiToken).handUp == 0 && online(20001, LiToken).handUpTime == -1; });
    // With no raised hand and no floor to give up, a cancel leaves no trace.
    QTest::newRow("1002 cancel, no hand") << QList<QJsonObject>{signalFrom(20001, Li, 1002, "cancel")} << QStringList() << none;
    // These words are passed on as tips with the user and the decimal token, for example
    // emitConnectTip(refuse,20001,107187). The roster row is not touched.
    for (const char *word : {"unsupport", "no_mic", "refuse"}) {
        QTest::addRow("1002 %s", word) << QList<QJsonObject>{signalFrom(20001, Li, 1002, word)}
            << QStringList{QStringLiteral("emitConnectTip(%1,20001,%2)").arg(word).arg(LiToken)} << none;
    }
    // 20003 belongs to the class but is offline, so his request is ignored: a hand belongs to a
    // device that is online.
    QTest::newRow("1002 device not online") << QList<QJsonObject>{signalFrom(20003, Wang, 1002, "ask")} << QStringList() << none;
    QTest::newRow("6 roll call") << QList<QJsonObject>{signalFrom(20001, Li, 6, "")} << QStringList{"updateOnline(0,0)"}
        << Check([](TzWebsocketMode *) { return online(20001, LiToken).callState == 1; });
    // Codes 7 and 1045 both set doneState to 2, and each sets a state of its own beside it.
    QTest::newRow("7 roll call done") << QList<QJsonObject>{signalFrom(20001, Li, 7, "")} << QStringList{"updateOnline(0,0)"}
        << Check([](TzWebsocketMode *) { return online(20001, LiToken).callState == 2 && online(20001, LiToken).doneState == 2; });
    QTest::newRow("1045 recess") << QList<QJsonObject>{signalFrom(20001, Li, 1045, "")} << QStringList{"updateOnline(0,0)"}
        << Check([](TzWebsocketMode *) { return online(20001, LiToken).recessState == 2 && online(20001, LiToken).doneState == 2; });
    QTest::newRow("700 mic test") << QList<QJsonObject>{signalFrom(20001, Li, 700, "free")} << QStringList() << none;
    // Success and failure both mark the test as answered; only testPassed tells them apart.
    QTest::newRow("1012 succeed") << QList<QJsonObject>{signalFrom(20001, Li, 1012, "succeed")} << QStringList{"updateOnline(0,0)"}
        << Check([](TzWebsocketMode *) { return online(20001, LiToken).testAnswered == 1 && online(20001, LiToken).testPassed == 1; });
    QTest::newRow("1012 fail") << QList<QJsonObject>{signalFrom(20001, Li, 1012, "fail")} << QStringList{"updateOnline(0,0)"}
        << Check([](TzWebsocketMode *) { return online(20001, LiToken).testAnswered == 1 && online(20001, LiToken).testPassed == 0; });
    // The value arrives as text and is stored as a number.
    QTest::newRow("800 value") << QList<QJsonObject>{signalFrom(20001, Li, 800, "3")} << QStringList{"updateOnline(0,0)"}
        << Check([](TzWebsocketMode *) { return online(20001, LiToken).reportedValue == 3; });
    // The ban is kept in the student's record, not the device's, so it holds for him on whichever
    // device he uses.
    QTest::newRow("1014 forbid") << QList<QJsonObject>{signalTo(20001, Li, 1014, "forbid")}
        << QStringList{line("Teacher forbit %1 chatting !", "李明"), "updateOnline(0,0)"}
        << Check([](TzWebsocketMode *m) { return m->GetStudentRecord(20001).chatForbidden == 1; });
    QTest::newRow("1014 free") << QList<QJsonObject>{signalTo(20001, Li, 1014, "free")}
        << QStringList{line("Teacher allow %1 chatting !", "李明"), "updateOnline(0,0)"}
        << Check([](TzWebsocketMode *m) { return m->GetStudentRecord(20001).chatForbidden == 0; });
    // The granted device enters the speaking list and becomes the current speaker as well. The
    // list and the current speaker are separate state, a difference endAllSpeaking() depends on.
    QTest::newRow("1004 asking") << QList<QJsonObject>{signalTo(20001, Li, 1004, "asking")}
        << QStringList{"openSpeaking(20001)", "updateOnline(0,0)", line(invite, "李明")}
        << Check([](TzWebsocketMode *m) { return m->GetSpeakingUids() == QList<UidToken>{UidToken(20001, LiToken)} && m->GetCurrentSpeaker() == UidToken(20001, LiToken); });
    // Stopping the current speaker must clear both the list entry and the current speaker.
    QTest::newRow("1004 asking, stop") << QList<QJsonObject>{signalTo(20001, Li, 1004, "asking"), signalTo(20001, Li, 1004, "stop")}
        << QStringList{"openSpeaking(20001)", "updateOnline(0,0)", line(invite, "李明"), "stopSpeaking(20001)",
                       "updateOnline(0,0)", line("Teacher stop %1 speaking !", "李明")}
        << Check([](TzWebsocketMode *m) { return m->GetSpeakingUids().isEmpty() && !m->GetCurrentSpeaker().Valid(); });
    QTest::newRow("1004 stop, not speaking") << QList<QJsonObject>{signalTo(20001, Li, 1004, "stop")} << QStringList() << none;
    // The teacher's own message without an addressee names nobody to grant the floor to, so it is
    // ignored.
    QTest::newRow("1004 own token, no addressee") << QList<QJsonObject>{signalFrom(10001, TeacherToken.left(5), 1004, "asking")}
        << QStringList() << none;
    // The same cancel that lowers a hand gives up the floor when the student is speaking. The line
    // is then the one about speaking, not the one about hands.
    QTest::newRow("1002 cancel while speaking") << QList<QJsonObject>{signalTo(20001, Li, 1004, "agree"), signalFrom(20001, Li, 1002, "cancel")}
        << QStringList{"openSpeaking(20001)", "updateOnline(0,0)", line(invite, "李明"), "stopSpeaking(20001)",
                       "updateOnline(0,0)", line("Student %1 stop speeking !", "李明")}
        << Check([](TzWebsocketMode *m) { return m->GetSpeakingUids().isEmpty() && online(20001, LiToken).speaking == 0; });
    QTest::newRow("1026 open") << QList<QJsonObject>{signalFrom(20001, Li, 1026, "open")} << QStringList{"openVedio()"} << none;
    QTest::newRow("1026 close") << QList<QJsonObject>{signalFrom(20001, Li, 1026, "close")} << QStringList{"closeVedio()"} << none;
    QTest::newRow("unknown code") << QList<QJsonObject>{signalFrom(20001, Li, 4242, "x")} << QStringList() << none;
    // A negative uid is rejected before it can create a record or a row.
    QTest::newRow("negative uid") << QList<QJsonObject>{signalFrom(-3, Li, 1006, "online")} << QStringList() << none;
    // The lambda is called on the spot to build one message that carries both a sender and a "ut"
    // user. With "uft" set to "0" the event counts for the sender: 20001 is reported, not 20002.
    QTest::newRow("addressed by \"uft\" 0") << QList<QJsonObject>{[] { QJsonObject m = signalFrom(20001, Li, 1801, ""); m.insert("ut", 20002); m.insert("uft", "0"); return m; }()}
        << QStringList{"studentRaceToAnswer(20001)"} << none;
}
// clang-format on

void TestTzWebsocketMode::signalCodes()
{
    QFETCH(QList<QJsonObject>, messages);
    QFETCH(QStringList, expected);
    QFETCH(Check, check);
    // Made after init() has run, so the two students coming online there are not in the record.
    SignalRecorder recorder(m_mode);
    dispatch(messages);
    // Compares the whole list in order, so an extra, missing or moved signal fails the row. A view
    // relies on each begin signal being followed by its end signal.
    QCOMPARE(recorder.take(), expected);
    QVERIFY(check(m_mode));
}

// clang-format off
void TestTzWebsocketMode::rosterLoad_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QJsonArray>("students");
    QTest::addColumn<QList<int>>("offline");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("name"); // of 20001, when loaded
    // The uid is text, as in the class list, while the group id is a number. Every row made this
    // way has an empty remark.
    const auto student = [](const char *uid, const char *name, int groupId) {
        return QJsonObject{{"uid", uid}, {"name", name}, {"ramarkName", ""}, {"groupId", groupId}, {"groupName", "g"}};
    };
    // An empty roster still announces an insertion. Its last row is the count minus one, hence the
    // range 0 to -1.
    QTest::newRow("empty") << 4 << QJsonArray() << QList<int>() << QStringList{"clearAll()", "beginInsertOffline(0,-1)", "endInsertOffline()"} << "";
    // A repeated student keeps the row of his first entry but takes the data of the last one:
    // 20001 stays in row 0 and is now named 丙.
    QTest::newRow("listed twice, kept once") << 4 << QJsonArray{student("20001", "甲", 1), student("20002", "乙", 1), student("20001", "丙", 1)}
        << QList<int>{20001, 20002} << QStringList{"clearAll()", "beginInsertOffline(0,1)", "endInsertOffline()"} << "丙";
    // Three items, one of them not even an object, leave two rows. An unreadable uid becomes 0 and
    // does not stop the items after it from loading.
    QTest::newRow("no uid: kept as 0") << 4 << QJsonArray{student("", "甲", 1), 5, student("20002", "乙", 1)} << QList<int>{0, 20002}
        << QStringList{"clearAll()", "beginInsertOffline(0,1)", "endInsertOffline()"} << "";
    // Groups of class 301: 1 and 2, both of type 1; 9 is unknown.
    QTest::newRow("counselor: groups of type 1 only") << 2 << QJsonArray{student("20001", "甲", 1), student("20002", "乙", 9)}
        << QList<int>{20001} << QStringList{"clearAll()", "beginInsertOffline(0,0)", "endInsertOffline()"} << "甲";
}
// clang-format on

void TestTzWebsocketMode::rosterLoad()
{
    QFETCH(int, userType);
    QFETCH(QJsonArray, students);
    QFETCH(QList<int>, offline);
    QFETCH(QStringList, expected);
    QFETCH(QString, name);
    // Must be set before the loading, which filters by it. The groups it filters against are those
    // init() loaded.
    TzGlobalValue::SetUserType(userType);
    SignalRecorder recorder(m_mode);
    m_mode->LoadStudentsData(students);
    QCOMPARE(recorder.take(), expected);
    QList<int> rows;
    // Reads the rows through the accessor a view would use, so both the order and the contents are
    // checked.
    for (int row = 0; row < m_mode->GetOfflineCount(); ++row)
        rows << m_mode->GetOfflineUidAt(row);
    QCOMPARE(rows, offline);
    QCOMPARE(m_mode->GetStudentCount(), offline.size());
    // init() had two students online, so zero shows that loading clears the online list as well.
    QCOMPARE(m_mode->GetOnlineCount(), 0);
    // An empty name in the data row means that 20001 is not in that roster and there is nothing to
    // compare.
    if (!name.isEmpty())
        QCOMPARE(m_mode->GetStudentRecord(20001).name, name);
}

void TestTzWebsocketMode::listsAndReads()
{
    SignalRecorder recorder(m_mode);
    // Inserting someone who is already listed changes nothing and emits nothing, online and
    // offline alike. So does updating or removing a device that is not listed.
    m_mode->OnlineStudentInsert(UidToken(20001, LiToken));
    m_mode->OfflineStudentInsert(20004);
    QVERIFY(!m_mode->OnlineStudentRemove(UidToken(20009, 1)));
    m_mode->OnlineStudentUpdate(UidToken(20009, 1));
    QCOMPARE(recorder.take(), QStringList());

    // Rows outside the list give an empty key, or -1 for the offline list. Row 2 is the first one
    // past the end here, as two devices are online.
    QCOMPARE(m_mode->GetOnlineUidTokenAt(-1), UidToken());
    QCOMPARE(m_mode->GetOnlineUidTokenAt(2), UidToken());
    QCOMPARE(m_mode->GetTouristUidTokenAt(0), UidToken());
    QCOMPARE(m_mode->GetOfflineUidAt(-1), -1);
    QCOMPARE(m_mode->GetOfflineUidAt(4), -1);
    // Starts as true, so the call has to write false for the check to pass.
    bool found = true;
    QCOMPARE(m_mode->GetStudentRecord(0, &found).uid, -1);
    QVERIFY(!found);
    const OnlineRecord missing = m_mode->GetOnlineRecord(UidToken(), &found);
    QVERIFY(!found);
    // The default record is not all zeros: callState starts at -1, which keeps "not called" apart
    // from state 0.
    QCOMPARE(missing.callState, -1);
    QCOMPARE(missing.doneState, 0);
    // A write through a missing record reaches nobody.
    m_mode->RefStudentRecord(0).name = QStringLiteral("nobody");
    // The write before this went to a stand-by record, and a new read shows that nothing of it
    // remains.
    QCOMPARE(m_mode->GetStudentRecord(0).name, QString());
    // Taking a writable reference to an unknown device must not create an online record for it.
    m_mode->RefOnlineRecord(UidToken(20009, 1)).speaking = 1;
    QVERIFY(!m_mode->ContainOnlineRecord(20009, 1));
    QVERIFY(!m_mode->ContainOnlineRecord(-1, -1));

    // Visitors are listed once per user, whatever the device.
    m_mode->TouristStudentInsert(UidToken(30001, 1));
    // The same visitor with another token adds no row, which is why a single pair of signals is
    // expected.
    m_mode->TouristStudentInsert(UidToken(30001, 2));
    QCOMPARE(recorder.take(), (QStringList{"beginInsertTourist(0,0)", "endInsertTourist()"}));
    QCOMPARE(m_mode->GetTouristCount(), 1);

    const QList<StudentRecord> onlineStudents = m_mode->GetOnlineStudents();
    QCOMPARE(onlineStudents.size(), 2);
    QCOMPARE(onlineStudents.at(0).uid, 20001);
    QCOMPARE(m_mode->GetOnlineUidTokens().at(1).uid(), 20002);
    QCOMPARE(m_mode->GetOfflineStudents().at(0).uid, 20003);
    // Names and types of groups come from the list init() loaded. An unknown id gives an empty
    // name and does not count as type one.
    QCOMPARE(m_mode->GetGroupNameById(2), QStringLiteral("第二组"));
    QCOMPARE(m_mode->GetGroupNameById(7), QString());
    QVERIFY(m_mode->IsGroupOfTypeOne("1"));
    QVERIFY(!m_mode->IsGroupOfTypeOne("7"));
    // The first group has three students, of whom 20001 and 20002 are online: three with "all" and
    // two without.
    QCOMPARE(m_mode->GetStudentsByGroup(QStringLiteral("第一组"), true).size(), 3);
    // Without "all", the offline ones are left out.
    QCOMPARE(m_mode->GetStudentsByGroup(QStringLiteral("第一组"), false).size(), 2);
    QCOMPARE(m_mode->GetCounselorOffStudents(true).size(), 6);
}

// Online rows stand for devices and offline rows for students. With a second device there are
// three online rows but still two online students, and the student moves to the offline list when
// the last device leaves.
void TestTzWebsocketMode::studentOnTwoDevices()
{
    dispatch({signalFrom(20001, "0beef", 1006, "online")});
    QCOMPARE(m_mode->GetOnlineCount(), 3);
    QCOMPARE(m_mode->GetUidTokens(20001).size(), 2);
    QCOMPARE(m_mode->GetOnlineStudents().size(), 2);
    dispatch({signalFrom(20001, Li, 1006, "offline")});
    QCOMPARE(m_mode->GetOnlineCount(), 2);
    // One device is still online, so he must not show up as offline yet.
    QVERIFY(!m_mode->GetOfflineStudents().contains(m_mode->GetStudentRecord(20001)));
    dispatch({signalFrom(20001, "0beef", 1006, "offline")});
    // The four students already offline fill rows 0 to 3, so he is appended as row 4 and the count
    // becomes five.
    QCOMPARE(m_mode->GetOfflineUidAt(4), 20001);
    QCOMPARE(m_mode->GetOfflineCount(), 5);
    QVERIFY(m_mode->GetUidTokens(20001).isEmpty());
}

// "asking" respects the limit and "agree" does not. The steps build on each other, so the speaking
// list carries over from one to the next.
void TestTzWebsocketMode::speakerLimit()
{
    // With a limit of two, the first two grants fill it and the third student meets it.
    KvConfig::setValue(QStringLiteral("connect"), QStringLiteral("max_speak_count"), 2);
    KvConfig::instance()->load();
    dispatch({signalFrom(20003, Wang, 1006, "online")});
    SignalRecorder recorder(m_mode);
    dispatch({signalTo(20001, Li, 1004, "agree"), signalTo(20002, Zhang, 1004, "asking")});
    QCOMPARE(m_mode->GetSpeakingUids().size(), 2);
    // Drops the signals of the two grants, so that the next comparison holds only the refusal.
    recorder.take();

    // At the limit an invitation is refused and changes nothing.
    dispatch({signalTo(20003, Wang, 1004, "asking")});
    // The tip names the refused device in decimal: 0x3c4d5 is printed as 246997.
    QCOMPARE(recorder.take(), QStringList{QStringLiteral("emitConnectTip(exceed,20003,%1)").arg(0x3c4d5)});
    QCOMPARE(online(20003, 0x3c4d5).speaking, quint8(0));
    // The same student granted twice takes one place; another invitation still is refused.
    dispatch({signalTo(20001, Li, 1004, "agree"), signalTo(20003, Wang, 1004, "asking")});
    QCOMPARE(m_mode->GetSpeakingUids().size(), 2);
    // The single tip belongs to 20003. The repeated grant to 20001 caused none.
    QCOMPARE(recorder.take("emitConnectTip").size(), 1);
    // A student already speaking is never refused.
    dispatch({signalTo(20002, Zhang, 1004, "asking")});
    QCOMPARE(recorder.take("emitConnectTip"), QStringList());
    // A raised hand granted passes the limit.
    dispatch({signalTo(20003, Wang, 1004, "agree")});
    // Three speakers under a limit of two: only the invitation by "asking" is held to it.
    QCOMPARE(m_mode->GetSpeakingUids().size(), 3);
    QCOMPARE(m_mode->GetSpeakingToken(20003), 0x3c4d5);
    // -1 stands for a student who is not speaking.
    QCOMPARE(m_mode->GetSpeakingToken(20004), -1);

    // init() does not touch the limit, so the five that initTestCase() set is restored here for
    // the tests that follow.
    KvConfig::setValue(QStringLiteral("connect"), QStringLiteral("max_speak_count"), 5);
    KvConfig::instance()->load();
}

void TestTzWebsocketMode::endAllSpeaking()
{
    const UidToken li(20001, LiToken);
    // Nobody speaking: nothing happens.
    SignalRecorder recorder(m_mode);
    m_mode->refreshStopSpeakingState();
    QCOMPARE(recorder.take(), QStringList());

    // The current speaker first, then everyone in the list: the current one twice.
    dispatch({signalTo(20001, Li, 1004, "agree"), signalTo(20002, Zhang, 1004, "agree")});
    // The second grant made 20002 the current speaker, while both students are in the list.
    recorder.take();
    m_mode->refreshStopSpeakingState();
    const QString stopped = QStringLiteral("Student %1 stop speeking !");
    // 20002 is handled first as the current speaker, in row 1. Then the list is gone through from
    // its start: 20001 in row 0, and 20002 once more.
    QCOMPARE(recorder.take(),
             (QStringList{"updateOnline(1,1)", line(stopped, "张小红"), "updateOnline(0,0)", line(stopped, "李明"),
                          "updateOnline(1,1)", line(stopped, "张小红")}));
    QVERIFY(m_mode->GetSpeakingUids().isEmpty());
    QVERIFY(!m_mode->GetCurrentSpeaker().Valid());
    QCOMPARE(online(20001, LiToken).speaking, quint8(0));

    // A listed student gone offline still gets his line; he has no row.
    dispatch({signalTo(20001, Li, 1004, "agree"), signalTo(20002, Zhang, 1004, "agree"),
              signalFrom(20001, Li, 1006, "offline")});
    recorder.take();
    m_mode->refreshStopSpeakingState();
    // With 20001 offline, 20002 has moved up to row 0. Leaving did not take 20001 off the speaking
    // list, so he gets his line without a row update.
    QCOMPARE(recorder.take(),
             (QStringList{"updateOnline(0,0)", line(stopped, "张小红"), line(stopped, "李明"), "updateOnline(0,0)",
                          line(stopped, "张小红")}));
    QVERIFY(m_mode->GetSpeakingUids().isEmpty());

    // Without a current speaker nothing is done: the list stays.
    dispatch({signalFrom(20001, Li, 1006, "online"), signalTo(20001, Li, 1004, "agree"),
              signalTo(20002, Zhang, 1004, "agree"), signalTo(20002, Zhang, 1004, "stop")});
    recorder.take();
    m_mode->refreshStopSpeakingState();
    QCOMPARE(recorder.take(), QStringList());
    // Stopping 20002 cleared the current speaker although 20001 still has the floor. The call
    // therefore returns early and leaves both his list entry and his flag.
    QCOMPARE(m_mode->GetSpeakingUids(), QList<UidToken>{li});
    QCOMPARE(online(20001, LiToken).speaking, quint8(1));

    // The methods the video control uses.
    dispatch({signalTo(20001, Li, 1004, "agree")});
    // The flag of the device and the entry in the speaking list are cleared by different calls, so
    // each is checked after its own.
    m_mode->ResetSpeakingUid(20001);
    QCOMPARE(online(20001, LiToken).speaking, quint8(0));
    m_mode->RemoveSpeakingUid(20001);
    QVERIFY(m_mode->GetSpeakingUids().isEmpty());
    dispatch({signalFrom(20001, Li, 7, "")});
    // Code 7 had just set doneState to 2, so the 0 is a real change. With -1 for both arguments
    // the reset reaches 20001 without naming him.
    m_mode->ResetAttendanceState(-1, -1);
    QCOMPARE(online(20001, LiToken).doneState, 0);
}

// clang-format off
void TestTzWebsocketMode::beforeClass_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<quint8>("handUp");
    // Before the class a hand is answered with a signal to put it down on the student's side. No
    // line is shown and the row is not updated.
    QTest::newRow("class teacher: hands are put down")
        << 1 << QStringList{QStringLiteral("forceStopHandsUpStatus(20001,%1)").arg(LiToken)} << quint8(0);
    QTest::newRow("counselor: hands go up") << 2
        << QStringList{line("Student %1 raise hand !", "李明"), "updateOnline(0,0)", "studentHandsup()"} << quint8(1);
    QTest::newRow("classroom: ignored") << 4 << QStringList() << quint8(0);
}
// clang-format on

void TestTzWebsocketMode::beforeClass()
{
    // Checks hands first and then speaking, for the same user type. Type 1 turns both down with a
    // signal, type 2 allows both, and type 4 ignores both.
    QFETCH(int, userType);
    QFETCH(QStringList, expected);
    QFETCH(quint8, handUp);
    // Sent while the class still counts as begun, so 20002 really has his hand up when the flag is
    // taken away.
    dispatch({signalFrom(20002, Zhang, 1002, "ask")});
    m_mode->setClassBeginFlagManual(false);
    TzGlobalValue::SetUserType(userType);
    SignalRecorder recorder(m_mode);
    dispatch({signalFrom(20001, Li, 1002, "ask")});
    QCOMPARE(recorder.take(), expected);
    QCOMPARE(online(20001, LiToken).handUp, handUp);
    // For type 1, a single request before the class also puts down the hand that 20002 had raised
    // earlier.
    if (userType == 1)
        QCOMPARE(online(20002, ZhangToken).handUp, quint8(0));

    // The floor before the class, likewise.
    dispatch({signalTo(20002, Zhang, 1004, "agree")});
    // The forced stop goes out once for type 1 only. For type 2 the grant succeeds, so the
    // speaking list then has one entry.
    QCOMPARE(recorder.take("forceStopSpeakingStatus").size(), userType == 1 ? 1 : 0);
    QCOMPARE(m_mode->GetSpeakingUids().size(), userType == 2 ? 1 : 0);
}

void TestTzWebsocketMode::channelEvents()
{
    SignalRecorder recorder(m_mode);
    // From here to OnFirstReceive() the model holds back lines about students.
    m_mode->OnWebSocketReload();
    // Until the first batch, lines about students are held back; the channel's own are not.
    dispatch({signalFrom(20003, Wang, 1006, "online"), signalFrom(20001, Li, 1026, "open")});
    m_mode->OnWebSocketReConnected();
    // The two reconnections differ only in this flag: with the class begun the tip is
    // resend_start, otherwise reconnect.
    m_mode->setClassBeginFlagManual(false);
    m_mode->OnWebSocketReConnected();
    m_mode->OnWebSocketDisConnected();
    // The filter lets openVedio through, so its absence from the expected list is checked as well:
    // the 1026 message before the first batch emits nothing, and neither does the online line.
    QCOMPARE(recorder.take().filter(QRegularExpression("^(systemTextMsg|emitConnectTip|openVedio)")),
             (QStringList{"systemTextMsg(ClassPlayid:7001)", "systemTextMsg(Chat link connected !)",
                          "emitConnectTip(resend_start,0,0)", "systemTextMsg(Chat link connected !)",
                          "emitConnectTip(reconnect,0,0)", "systemTextMsg(Chat link disconnected !)",
                          "emitConnectTip(disconnect,0,0)"}));
    // The return value tells whether the line was shown. The second argument set to true passes
    // the hold; with false the line must wait until OnFirstReceive() has been called.
    QVERIFY(!m_mode->InserResponseMessage("later", false));
    QVERIFY(m_mode->InserResponseMessage("now", true));
    m_mode->OnFirstReceive();
    QVERIFY(m_mode->InserResponseMessage("later", false));
}

void TestTzWebsocketMode::praiseBatch()
{
    SignalRecorder recorder(m_mode);
    // Counts arrive as text. For 20001 they add up, 1 + 2 = 3. The "x" adds nothing but still
    // gives a line, and the unknown 29999 gives neither.
    m_mode->OnReceiveGoodMsg(
        array({praise(1, 20001, "1"), praise(2, 20001, "2"), praise(3, 20003, "x"), praise(4, 29999, "1")}));
    // 20001 is praised twice in the batch, yet his row is refreshed once, after all the lines.
    QCOMPARE(
        recorder.take(),
        (QStringList{line(QStringLiteral("学生%1获得点赞"), "李明"), line(QStringLiteral("学生%1获得点赞"), "李明"),
                     line(QStringLiteral("学生%1获得点赞"), "王刚"), "updateOnline(0,0)"}));
    QCOMPARE(m_mode->GetStudentRecord(20001).goodCount, 3);
    QCOMPARE(m_mode->GetStudentRecord(20003).goodCount, 0);
    // A later batch adds to the stored count, 3 + 1 = 4, and does not replace it.
    m_mode->OnReceiveGoodMsg(array({praise(5, 20001, "1")}));
    QCOMPARE(m_mode->GetStudentRecord(20001).goodCount, 4);

    // An empty batch of texts must not announce a new message.
    m_mode->OnReceiveTextMsg(QJsonArray());
    QCOMPARE(recorder.take("receiveMsg"), QStringList());
    m_mode->OnReceiveTextMsg(array({text(1, 20001, Li, "hi")}));
    QCOMPARE(recorder.take("receiveMsg"), QStringList{"receiveMsg()"});
}

// The teacher's praise whose line the teacher showed at once comes back
// with its count and no second line; other praises keep theirs.
void TestTzWebsocketMode::aPraiseShownAtOnceComesBackWithoutALine()
{
    const int before = m_mode->GetStudentRecord(20001).goodCount;
    // Records that one line for this student is already on screen. It hides one echo, not all that
    // follow.
    m_mode->notePraiseLineShown(20001);
    QJsonObject byAnotherTeacher = praise(1, 20001, "1");
    // Replacing the sender's user and token makes this somebody else's praise, which must not use
    // up the noted line.
    byAnotherTeacher.insert("uf", 10002);
    byAnotherTeacher.insert("uff", "9f8e7");
    SignalRecorder recorder(m_mode);
    m_mode->OnReceiveGoodMsg(array({byAnotherTeacher, praise(2, 20001, "1"), praise(3, 20001, "1")}));
    const QString praised = line(QStringLiteral("学生%1获得点赞"), "李明");
    // Of the three praises, the other teacher's shows its line, the first of the teacher's own is
    // hidden by the note, and the second finds no note left. Two lines remain, but all three
    // praises count.
    QCOMPARE(recorder.take("systemTextMsg"), (QStringList{praised, praised}));
    QCOMPARE(m_mode->GetStudentRecord(20001).goodCount, before + 3);
}

// Each praise of the teacher whose line is shown, as steps: "note" its
// line shown and the praise sent, "echo" the teacher's own praise of the
// student coming back, "lost" the channel's connection lost, "reload" the
// channel opened anew, "answered" the next connection's opening answer
// handled. Every echo that answers no shown line adds one.
// clang-format off
void TestTzWebsocketMode::aPraiseWhoseEchoCannotComeHidesNoLine_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("lines");
    // The first echo uses up the note and the second has none to answer, so one line is shown.
    QTest::newRow("echoed") << QStringList{"note", "echo", "echo"} << 1;
    // The praise may have been lost with the connection. Once the next opening answer is handled
    // the note is dropped, and a later echo shows its line.
    QTest::newRow("lost with its connection") << QStringList{"note", "lost", "answered", "echo"} << 1;
    // An echo may still come inside the next opening answer, so the note must outlive the loss
    // itself. It hides this first echo, and the second shows a line.
    QTest::newRow("echoed in the next opening answer") << QStringList{"note", "lost", "echo", "answered", "echo"} << 1;
    // A note made after the loss belongs to the next connection and must survive its opening
    // answer, so the echo stays hidden.
    QTest::newRow("given while the channel is down") << QStringList{"lost", "note", "answered", "echo"} << 0;
    QTest::newRow("held when the channel is opened anew") << QStringList{"note", "reload", "answered", "echo"} << 1;
    // The first note is used by its echo and the second is dropped with its connection. The third
    // hides the next echo, which leaves the last echo with a line.
    QTest::newRow("two shown, one lost") << QStringList{"note", "echo", "note", "lost", "answered", "note", "echo", "echo"} << 1;
}
// clang-format on

void TestTzWebsocketMode::aPraiseWhoseEchoCannotComeHidesNoLine()
{
    QFETCH(QStringList, steps);
    QFETCH(int, lines);
    SignalRecorder recorder(m_mode);
    for (const QString &step : qAsConst(steps)) {
        if (step == "note") {
            m_mode->notePraiseLineShown(20001);
        } else if (step == "echo") {
            m_mode->OnReceiveGoodMsg(array({praise(1, 20001, "1")}));
        } else if (step == "lost") {
            m_mode->OnWebSocketDisConnected();
        } else if (step == "reload") {
            m_mode->OnWebSocketReload();
        } else if (step == "answered") {
            // This call also ends the hold on lines about students that a reload begins. Without
            // it the line expected after "reload" could be missing for the wrong reason.
            m_mode->OnFirstReceive();
            m_mode->OnOpeningAnswered();
        }
    }
    // Counts praise lines only, since losing and reloading the channel add lines of their own.
    QCOMPARE(recorder.take("systemTextMsg").filter(QStringLiteral("获得点赞")).size(), lines);
}

// The lines are rich text, so markup in a name or a remark must reach them as plain characters.
// Names from the class list and from a rename message are both covered.
void TestTzWebsocketMode::namesAreEscaped()
{
    QJsonArray students = classStudents(301);
    QJsonObject first = students.at(0).toObject();
    first.insert("name", "<img src=x>&");
    first.insert("ramarkName", "<b>");
    students.replace(0, first);
    // Loading again puts 20001 offline, so the online message that follows really produces a line.
    m_mode->LoadStudentsData(students);
    SignalRecorder recorder(m_mode);
    dispatch({signalFrom(20001, Li, 1006, "online"), signalFrom(20001, Li, 2100, "<i>x</i>"),
              signalFrom(20001, Li, 1002, "ask")});
    const QStringList lines = recorder.take("systemTextMsg");
    // The presence line shows the name with the remark in brackets; the line about the hand shows
    // the new name alone. Both are written here already escaped, as orange() adds only the colour.
    QCOMPARE(lines,
             (QStringList{line("Student %1 online !", "&lt;img src=x&gt;&amp;(&lt;b&gt;)"),
                          line("Student %1 raise hand !", "&lt;i&gt;x&lt;/i&gt;")}));
}

// The name alone when the remark is the name (the demo's students), else
// the name and the remark in brackets, empty ones too.
// clang-format off
void TestTzWebsocketMode::presenceLineNames_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("shown");
    QTest::newRow("remark is the name") << "李明" << "李明";
    QTest::newRow("a remark") << "小明" << "李明(小明)";
    QTest::newRow("no remark") << "" << "李明()";
}
// clang-format on

void TestTzWebsocketMode::presenceLineNames()
{
    QFETCH(QString, remark);
    QFETCH(QString, shown);
    QJsonArray students = classStudents(301);
    QJsonObject first = students.at(0).toObject();
    // Guards the first data row, whose remark must equal this name for the brackets to be left
    // out.
    QCOMPARE(first.value("name").toString(), QStringLiteral("李明"));
    first.insert("ramarkName", remark);
    students.replace(0, first);
    m_mode->LoadStudentsData(students);
    SignalRecorder recorder(m_mode);
    // Both messages are sent because the coming and the leaving line must name the student in the
    // same way.
    dispatch({signalFrom(20001, Li, 1006, "online"), signalFrom(20001, Li, 1006, "offline")});
    QCOMPARE(recorder.take("systemTextMsg"),
             (QStringList{line("Student %1 online !", shown), line("Student %1 offline !", shown)}));
}

void TestTzWebsocketMode::visitorComesAndGoes()
{
    SignalRecorder recorder(m_mode);
    // 20099 is not in class 301, so his details have to be fetched from the server first. The QTRY
    // macro that follows runs the event loop until the answer is in.
    dispatch({signalFrom(20099, "5e0d1", 1006, "online")});
    // Listed once the user information has arrived.
    QTRY_COMPARE(m_mode->GetTouristCount(), 1);
    QCOMPARE(m_mode->GetStudentRecord(20099).name, QStringLiteral("访客学生"));
    QCOMPARE(m_mode->GetStudentRecord(20099).kind, int(StudentRecord::NotInClass));
    QCOMPARE(online(20099, 0x5e0d1).deviceType, 1);
    // The line and the new row come first, and the row is then updated once. In this line the name
    // is coloured; in the visitor's offline line it is plain.
    QCOMPARE(recorder.take().filter(QRegularExpression("Tourist|visitor")),
             (QStringList{line("visitor %1 online !", QStringLiteral("访客学生")), "beginInsertTourist(0,0)",
                          "endInsertTourist()", "updateTourist(0,0)"}));

    dispatch({signalFrom(20099, "5e0d1", 1006, "offline")});
    QCOMPARE(m_mode->GetTouristCount(), 0);
    QCOMPARE(recorder.take("systemTextMsg"), QStringList{QStringLiteral("systemTextMsg(visitor 访客学生 offline !)")});
    // Known now: the next visit lists him at once.
    dispatch({signalFrom(20099, "5e0d1", 1006, "online")});
    // Compared without waiting: the record of the first visit was kept, so no answer from the
    // server is needed.
    QCOMPARE(m_mode->GetTouristCount(), 1);
}

void TestTzWebsocketMode::visitorGoneBeforeItsInformation()
{
    // Holds back the answer, so the visitor has come and gone before it arrives.
    m_server.http().injectFault(QStringLiteral("user/UserBasicInfo"), DevFault::delay(300));
    dispatch({signalFrom(20099, "5e0d1", 1006, "online"), signalFrom(20099, "5e0d1", 1006, "offline")});
    // The information arrives and is kept, but the visitor is gone.
    QTRY_COMPARE(m_mode->GetStudentRecord(20099).mobile, QStringLiteral("13800000002"));
    // Checked after the details have arrived, so the late answer has had its chance to list him by
    // mistake.
    QCOMPARE(m_mode->GetTouristCount(), 0);
    QVERIFY(!m_mode->ContainOnlineRecord(20099, 0x5e0d1));
}

void TestTzWebsocketMode::visitorAddedToTheClassKeepsHisDevice()
{
    QJsonObject comes = signalFrom(20099, "5e0d1", 1006, "online");
    // Differs from the type 1 that a plain message gives, so losing the value on the way to the
    // class list would show.
    comes.insert("dt", 3);
    dispatch({comes});
    QTRY_COMPARE(m_mode->GetTouristCount(), 1);
    QCOMPARE(online(20099, 0x5e0d1).deviceType, 3);

    dispatch({signalTo(20099, "5e0d1", 1200, "add")});
    QCOMPARE(m_mode->GetTouristCount(), 0);
    // He leaves the visitor list and is appended after 20001 and 20002, as online row 2, with no
    // new online message.
    QCOMPARE(m_mode->GetOnlineUidTokenAt(2), UidToken(20099, 0x5e0d1));
    QCOMPARE(online(20099, 0x5e0d1).deviceType, 3);
}

// A visitor who comes online on a second device before the information of
// the first has arrived: that information updates the row he is listed in.
void TestTzWebsocketMode::visitorOnASecondDeviceGetsHisInformation()
{
    m_server.http().injectFault(QStringLiteral("user/UserBasicInfo"), DevFault::delay(300));
    QJsonObject first = signalFrom(20099, "5e0d1", 1006, "online");
    // With a name in the message the visitor is listed at once, before the server answers. An
    // unnamed visitor has to wait.
    first.insert("uf_n", QStringLiteral("访客"));
    QJsonObject second = signalFrom(20099, "6f1e2", 1006, "online");
    second.insert("uf_n", QStringLiteral("访客"));
    SignalRecorder recorder(m_mode);
    dispatch({first, second});
    QCOMPARE(m_mode->GetTouristCount(), 1);
    // Two devices of the same visitor make one row, so only one insertion may be announced.
    QCOMPARE(recorder.take().filter("Tourist"), (QStringList{"beginInsertTourist(0,0)", "endInsertTourist()"}));

    QTRY_COMPARE(m_mode->GetStudentRecord(20099).name, QStringLiteral("访客学生"));
    // The first recording was taken above, so this holds only what the answer caused: an update of
    // the existing row and no change in any other list.
    QCOMPARE(recorder.take().filter(QRegularExpression("Tourist|Online|Offline")), QStringList{"updateTourist(0,0)"});
}

// A visitor the teacher adds to the class before his information has
// arrived: his device is online, so he is listed online once it comes, with
// the device he came with, and his messages are handled.
void TestTzWebsocketMode::visitorAddedBeforeHisInformationComesOnline()
{
    m_server.http().injectFault(QStringLiteral("user/UserBasicInfo"), DevFault::delay(300));
    QJsonObject comes = signalFrom(20099, "5e0d1", 1006, "online");
    comes.insert("dt", 3);
    // Both messages go in one batch, so the visitor is added while the request for his details is
    // still open.
    dispatch({comes, signalTo(20099, "5e0d1", 1200, "add")});
    QVERIFY(!m_mode->ContainOnlineRecord(20099, 0x5e0d1));

    QTRY_VERIFY(m_mode->ContainOnlineRecord(20099, 0x5e0d1));
    QCOMPARE(m_mode->GetStudentRecord(20099).kind, int(StudentRecord::ClassStudent));
    QCOMPARE(m_mode->GetOnlineUidTokenAt(2), UidToken(20099, 0x5e0d1));
    QCOMPARE(online(20099, 0x5e0d1).deviceType, 3);
    // The offline list still has its four students and the visitor list is empty, so he stands in
    // the online list alone.
    QCOMPARE(m_mode->GetOfflineCount(), 4);
    QCOMPARE(m_mode->GetTouristCount(), 0);

    // Requests from a device without an online record are ignored, so the raised hand proves that
    // his record is usable.
    dispatch({signalFrom(20099, "5e0d1", 1002, "ask")});
    QCOMPARE(online(20099, 0x5e0d1).handUp, 1);
}

// A visitor on two devices, or a student deleted from the class while on
// two: listed while either is online, by the one still online, and gone
// with the last one, with one offline line.
// clang-format off
void TestTzWebsocketMode::visitorOnTwoDevicesStaysListed_data()
{
    // In every row "first" is the device that holds the visitor's row at that moment. Its leaving
    // forces the model to hand the row to the other device.
    QTest::addColumn<QList<QJsonObject>>("comes");
    QTest::addColumn<int>("uid");
    QTest::addColumn<QString>("first"); // the device that leaves first
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("name");
    // Adds a name to the message, which gets the visitor listed before his details arrive.
    const auto named = [](const QString &token) {
        QJsonObject message = signalFrom(20099, token, 1006, "online");
        message.insert("uf_n", QStringLiteral("访客"));
        return message;
    };
    QTest::newRow("student deleted from the class")
        << QList<QJsonObject>{signalFrom(20001, "0beef", 1006, "online"), signalTo(20001, Li, 1200, "delete")}
        << 20001 << Li << "0beef" << QStringLiteral("李明");
    QTest::newRow("visitor, both devices named before his information")
        << QList<QJsonObject>{named("5e0d1"), named("6f1e2")} << 20099 << "6f1e2" << "5e0d1" << QStringLiteral("访客学生");
    QTest::newRow("visitor, both devices unnamed before his information")
        << QList<QJsonObject>{signalFrom(20099, "5e0d1", 1006, "online"), signalFrom(20099, "6f1e2", 1006, "online")}
        << 20099 << "5e0d1" << "6f1e2" << QStringLiteral("访客学生");
}
// clang-format on

void TestTzWebsocketMode::visitorOnTwoDevicesStaysListed()
{
    QFETCH(QList<QJsonObject>, comes);
    QFETCH(int, uid);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, name);
    // The model keys a device by user and numeric token, so the hexadecimal text of the messages
    // is converted first.
    const UidToken firstKey(uid, UidToken::tokenFromHex(first)), secondKey(uid, UidToken::tokenFromHex(second));
    dispatch(comes);
    // Waits because unnamed visitors get their online records only once the server has answered.
    QTRY_VERIFY(m_mode->ContainOnlineRecord(firstKey) && m_mode->ContainOnlineRecord(secondKey));
    QTRY_COMPARE(m_mode->GetStudentRecord(uid).name, name);
    QCOMPARE(m_mode->GetTouristCount(), 1);
    // Makes sure that the device about to leave is the one the row is held by; otherwise nothing
    // would have to be handed over.
    QCOMPARE(m_mode->GetTouristUidTokenAt(0), firstKey);

    SignalRecorder recorder(m_mode);
    // The second message comes from the device that stays, in the same batch, and shows that it is
    // still served right after the first one has left.
    dispatch({signalFrom(uid, first, 1006, "offline"), signalFrom(uid, second, 1002, "ask")});
    QCOMPARE(m_mode->GetTouristCount(), 1);
    QCOMPARE(m_mode->GetTouristUidTokenAt(0), secondKey);
    QCOMPARE(online(uid, secondKey.token()).handUp, quint8(1));
    // The row is updated in place: it is not removed and inserted again, and no offline line
    // appears while a device remains.
    QCOMPARE(recorder.take().filter(QRegularExpression("offline|Tourist")), QStringList{"updateTourist(0,0)"});

    dispatch({signalFrom(uid, second, 1006, "offline")});
    QCOMPARE(m_mode->GetTouristCount(), 0);
    QCOMPARE(recorder.take("systemTextMsg"),
             QStringList{QStringLiteral("systemTextMsg(visitor %1 offline !)").arg(name)});
}

// 20001 is online on two devices, Li's and "0beef": a device leaving takes
// his speaking tile only when it is the one that speaks, and he goes
// offline with the last one.
// clang-format off
void TestTzWebsocketMode::aDeviceLeavingEndsOnlyWhatItDid_data()
{
    QTest::addColumn<QList<QJsonObject>>("messages");
    QTest::addColumn<QStringList>("expected");
    // The floor was granted to "0beef", so the leaving of the other device must not touch the
    // speaking tile.
    QTest::newRow("one not speaking, another online")
        << QList<QJsonObject>{signalTo(20001, "0beef", 1004, "agree"), signalFrom(20001, Li, 1006, "offline")} << QStringList();
    // The speaking device leaves and its tile goes, but there is no offline line and no offline
    // row, as "0beef" is still online.
    QTest::newRow("the one speaking, another online")
        << QList<QJsonObject>{signalTo(20001, Li, 1004, "agree"), signalFrom(20001, Li, 1006, "offline")}
        << QStringList{"forceRemoveFromSpeaking(20001)"};
    // The first to leave was not speaking and causes nothing. The second ends the speaking and
    // takes the student to offline row 4, after the four already there.
    QTest::newRow("the last one")
        << QList<QJsonObject>{signalTo(20001, "0beef", 1004, "agree"), signalFrom(20001, Li, 1006, "offline"), signalFrom(20001, "0beef", 1006, "offline")}
        << QStringList{"forceRemoveFromSpeaking(20001)", line("Student %1 offline !", "李明"), "beginInsertOffline(4,4)"};
}
// clang-format on

void TestTzWebsocketMode::aDeviceLeavingEndsOnlyWhatItDid()
{
    QFETCH(QList<QJsonObject>, messages);
    QFETCH(QStringList, expected);
    // Brought online before the recorder exists, so the signals of the second device do not mix
    // with those under test.
    dispatch({signalFrom(20001, "0beef", 1006, "online")});
    SignalRecorder recorder(m_mode);
    dispatch(messages);
    // Keeps the two signals by name at the start of an entry, and any line that ends a presence by
    // its text.
    QCOMPARE(recorder.take().filter(QRegularExpression("^(forceRemoveFromSpeaking|beginInsertOffline)|offline !")),
             expected);
}

// Being added to the class says nothing about presence. The student is listed offline at once,
// stays there when his details arrive, and moves only on his own online message.
void TestTzWebsocketMode::addedStudentStaysOffline()
{
    // 20011 belongs to another class: added by the teacher while offline.
    dispatch({signalTo(20011, "7a8b9", 1200, "add")});
    QCOMPARE(m_mode->GetOfflineUidAt(4), 20011);
    QTRY_COMPARE(m_mode->GetStudentRecord(20011).mobile, QStringLiteral("13900000011"));
    QCOMPARE(m_mode->GetTouristCount(), 0);
    QVERIFY(!m_mode->ContainOnlineRecord(20011, 0x7a8b9));
    // His own online message brings him online.
    dispatch({signalFrom(20011, "7a8b9", 1006, "online")});
    QVERIFY(m_mode->ContainOnlineRecord(20011, 0x7a8b9));
    QCOMPARE(m_mode->GetOnlineUidTokenAt(2), UidToken(20011, 0x7a8b9));
    // Five were offline after the adding, so four means that his offline row was removed when he
    // came online.
    QCOMPARE(m_mode->GetOfflineCount(), 4);
}

// For user type 2 an arriving student also refreshes the group information, beside the normal move
// between the lists. Only these two signals are looked for, not the full order.
void TestTzWebsocketMode::counselorClass()
{
    TzGlobalValue::SetUserType(2);
    SignalRecorder recorder(m_mode);
    dispatch({signalFrom(20003, Wang, 1006, "online")});
    const QStringList emitted = recorder.take();
    QVERIFY(emitted.contains("studentGroupInfoRefresh()"));
    QVERIFY(emitted.contains("beginRemoveOffline(0,0)"));
}

void TestTzWebsocketMode::linesInChinese()
{
    QTranslator translator;
    // The compiled translation must lie in the program folder, or the test fails here.
    QVERIFY(translator.load(TestSupport::programFolder() + QStringLiteral("/OrbelClient.qm")));
    QCoreApplication::installTranslator(&translator);
    SignalRecorder recorder(m_mode);
    dispatch({signalFrom(20003, Wang, 1006, "online")});
    m_mode->OnWebSocketReConnected();
    // Fetched while the translator is installed, so the string keeps the Chinese text after the
    // translator is removed.
    const QString operateError = TzWebsocketClient::tr("operate error");
    QCoreApplication::removeTranslator(&translator);
    // The text is translated and the name is filled in and coloured as before, so the placeholder
    // has to survive in the translation.
    QCOMPARE(recorder.take("systemTextMsg"),
             (QStringList{line(QStringLiteral("学生%1上线了！"), QStringLiteral("王刚")),
                          QStringLiteral("systemTextMsg(聊天连接已恢复！)")}));
    QCOMPARE(operateError, QStringLiteral("操作失败"));
}

void TestTzWebsocketMode::cleanupTestCase()
{
    // As the program does when its loop ends: the roster's last request for
    // the teacher's record is dropped while the application still stands.
    TzHttpFnc::OnAppAboutToQuit();
}

// Supplies main() with the application object and event loop that the server requests need. The
// included moc file has to follow, because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_MAIN(TestTzWebsocketMode)
#include "tst_tzwebsocketmode.moc"
