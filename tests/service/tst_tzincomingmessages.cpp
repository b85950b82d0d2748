/*
 * Feeds hand-made JSON frames into the client's receive slot and checks three outcomes: the
 * signals the client emits, the chat lines it batches, and the roster state in the model behind
 * it. Each test gets a fresh client connected to the shared model, with a recorder attached last
 * so that setup signals stay out of its record. The first frame a client handles also produces
 * firstReceive(), so several tests send an empty array and drain the recorder before the frame
 * they examine. Chat lines leave through a timer or an explicit flush, so they must be awaited or
 * flushed before they are compared.
 */
#include "channelmessages.h"
#include "signalrecorder.h"

#include "service/tzglobalvalue.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace ChannelMessages;

// The messages column of codesTheClientKeeps_data() has this type, and test columns are stored and
// fetched through the meta-type system.
Q_DECLARE_METATYPE(QList<QJsonObject>)

namespace {

// Set back to 0 in malformedFrames() just before the frame under test, so that warnings from its
// setup frame don't count.
int g_channelWarnings = 0;
QtMessageHandler g_previousHandler = nullptr;

// Stands between Qt and the handler that was there before. It counts, then passes each message on,
// so the normal test log stays complete.
void countChannelWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Both the level and the full category name must match; qstrcmp also copes with a null
    // category.
    if (type == QtWarningMsg && qstrcmp(context.category, "orbel.service.channel") == 0)
        ++g_channelWarnings;
    g_previousHandler(type, context, message);
}

// The defaults describe the first student of the roster loaded in init(). Tests that check resume
// positions pass their own ss, since the client takes its StartSignalId from it.
QJsonObject signalWithContent(int code, const QString &content, int ss = 1, int uid = 20001)
{
    QJsonObject message = signalFrom(uid, QStringLiteral("1a2b3"), code, content, ss);
    message.insert("uf_n", QStringLiteral("李明"));
    return message;
}

// Works on its own copy and returns it, so a message passed in by name keeps its old time. The red
// packet test depends on this member for the seconds between opening and share.
QJsonObject withTime(QJsonObject message, const QString &lu)
{
    message.insert("lu", lu);
    return message;
}

} // namespace

// The client's handling of incoming frames, fed straight into its slot.
class TestTzIncomingMessages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before everything else, while init() and cleanup() surround each test
    // function and each data row.
    void initTestCase();
    void init();
    void cleanup();
    void sortsAFrameByKind();
    // Qt Test pairs this with the function of the same name without the suffix and runs that once
    // per row.
    void codesTheClientKeeps_data();
    void codesTheClientKeeps();
    void redPacket();
    void chatLinesInBatches();
    void chatLineFields();
    void resumePositions();
    void replies();
    void connectedOnce();
    void malformedFrames_data();
    void malformedFrames();

private:
    // Calls the slot directly, with no socket between, so the recorder can be read as soon as this
    // returns. Only the batched chat lines may come later.
    void feed(const QList<QJsonObject> &messages) { m_client->OnTextMessageReceived(frame(messages)); }
    void verifyRosterConsistent();

    DevServerFixture m_server;
    std::unique_ptr<TzWebsocketClient> m_client;
    std::unique_ptr<SignalRecorder> m_recorder;
    // A single instance shared by all tests, so its state survives the client. That is why init()
    // loads the students and connects the model again each time.
    TzWebsocketMode *m_mode = TzWebsocketMode::instance();
};

void TestTzIncomingMessages::initTestCase()
{
    // Rules are separated by newlines. Warnings of the channel category must stay enabled, because
    // a disabled category never reaches the counting handler.
    QLoggingCategory::setFilterRules(QStringLiteral("orbel.service.*.debug=false\norbel.service.roster.warning=false"));
    g_previousHandler = qInstallMessageHandler(countChannelWarnings);
    QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
    m_server.signInClient();
    // The same plan number goes to the client in init() and is expected in the request text of
    // resumePositions().
    TzGlobalValue::SetPlanId(7001);
    // The user type every test starts from; codesTheClientKeeps() changes it for a moment and puts
    // it back.
    TzGlobalValue::SetUserType(4);
}

void TestTzIncomingMessages::init()
{
    // Frames reach this client through its slot, not through the address given here.
    m_client = std::make_unique<TzWebsocketClient>(QStringLiteral("ws://127.0.0.1:1/msg/ws"), TeacherUid, TeacherToken,
                                                   7001);
    m_mode->ConnectWebsocketClient(m_client.get());
    m_mode->setClassBeginFlagManual(true);
    // Three students who start offline. malformedFrames() brings one online and then counts on 1
    // online and 2 offline.
    m_mode->LoadStudentsData(QJsonArray{QJsonObject{{"uid", "20001"}, {"name", "李明"}, {"groupId", 1}},
                                        QJsonObject{{"uid", "20002"}, {"name", "张小红"}, {"groupId", 1}},
                                        QJsonObject{{"uid", "20003"}, {"name", "王刚"}, {"groupId", 1}}});
    m_recorder = std::make_unique<SignalRecorder>(m_client.get());
}

void TestTzIncomingMessages::cleanup()
{
    // The recorder was built on the client, so it goes first. Destroying the client then also ends
    // its connections to the shared model.
    m_recorder.reset();
    m_client.reset();
}

void TestTzIncomingMessages::sortsAFrameByKind()
{
    feed({text(7, 20001, "1a2b3", "老师好"), signalWithContent(1002, "ask", 40)});
    // One signal per kind, carrying the number of messages, and firstReceive() after them. The
    // second frame below no longer produces it.
    QCOMPARE(m_recorder->take(),
             (QStringList{"receiveTextMsg(1 messages)", "receiveSignalMsg(1 messages)", "firstReceive()"}));
    // This is the number of the last text itself. BuildOpenRequest() asks for one more, as
    // resumePositions() shows with 31 and 32.
    QCOMPARE(m_client->GetOpenRequest().value("StartTextId").toInt(), 7);
    QCOMPARE(m_client->GetOpenRequest().value("StartSignalId").toInt(), 40);
    // The line waits for its batch.
    QSignalSpy lines(m_client.get(), &TzWebsocketClient::rcvTextMsg);
    // The spy was created after the frame was handled, so this succeeds only if the line was still
    // pending and the timer sent it.
    QVERIFY(lines.wait(5000));
    QCOMPARE(lines.at(0).at(0).value<QVector<MessageRecord>>().size(), 1);
    // Drops the recorded batch signal, leaving only the next frame's signals for the comparison
    // below.
    m_recorder->take();

    // Every kind in one frame: texts first, then signals, praise, flowers, questions.
    feed({signalWithContent(1016, "{}", 41), praise(1, 20001, "1"),
          signalWithContent(1040, R"({"gift":"FLOWER","number":2})", 42), signalWithContent(1002, "cancel", 43),
          text(8, 20002, "2b3c4", "hi", "张小红")});
    // The order of kinds is fixed, whatever the order in the frame: the text came last and is
    // reported first. Of the three signals only 1002 counts as a plain one; 1016 goes to the
    // questions and 1040 to the flowers. The gift name matches in upper case too.
    QCOMPARE(m_recorder->take(),
             (QStringList{"receiveTextMsg(1 messages)", "receiveSignalMsg(1 messages)", "receiveGoodMsg(1 messages)",
                          QStringLiteral("receiveFlower(李明:2)"), "receiveQuestionMsg(1 messages)"}));
    QCOMPARE(m_client->GetOpenRequest().value("StartGoodId").toInt(), 1);
}

// clang-format off
void TestTzIncomingMessages::codesTheClientKeeps_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QList<QJsonObject>>("messages");
    QTest::addColumn<QStringList>("expected");
    // The content is passed on as the message number, and no receiveSignalMsg accompanies it.
    QTest::newRow("1022 deleted") << 4 << QList<QJsonObject>{signalWithContent(1022, "15")} << QStringList{"messageDeleted(15)"};
    // User type 1 gets no announcement at all, while types 2 and 3 below get the content.
    QTest::newRow("1030 teacher") << 1 << QList<QJsonObject>{signalWithContent(1030, "notice")} << QStringList();
    QTest::newRow("1030 counselor") << 2 << QList<QJsonObject>{signalWithContent(1030, "notice")} << QStringList{"receiveAnnounce(notice)"};
    QTest::newRow("1030 user type 3") << 3 << QList<QJsonObject>{signalWithContent(1030, "notice")} << QStringList{"receiveAnnounce(notice)"};
    // The three signals give one receiveFlower. The other gift and the content that is no object
    // are left out of it without affecting the valid entry.
    QTest::newRow("1040 flowers") << 4
        << QList<QJsonObject>{signalWithContent(1040, R"({"gift":"flower","number":3})"), signalWithContent(1040, R"({"gift":"car","number":1})"),
                              signalWithContent(1040, "not an object")}
        << QStringList{QStringLiteral("receiveFlower(李明:3)")};
    // A frame with a 1040 signal but no usable flower still emits receiveFlower, with an empty
    // list.
    QTest::newRow("1040 none") << 4 << QList<QJsonObject>{signalWithContent(1040, "[]")} << QStringList{"receiveFlower()"};
    QTest::newRow("1016 to 1019") << 4
        << QList<QJsonObject>{signalWithContent(1016, "{}"), signalWithContent(1017, "{}"), signalWithContent(1018, "{}"), signalWithContent(1019, "{}")}
        << QStringList{"receiveQuestionMsg(4 messages)"};
    // A code without special handling is forwarded, even the unknown 4242, so both messages count.
    QTest::newRow("other codes") << 4 << QList<QJsonObject>{signalWithContent(1006, "online"), signalWithContent(4242, "")}
        << QStringList{"receiveSignalMsg(2 messages)"};
}
// clang-format on

void TestTzIncomingMessages::codesTheClientKeeps()
{
    QFETCH(int, userType);
    QFETCH(QList<QJsonObject>, messages);
    QFETCH(QStringList, expected);
    // Uses up firstReceive(), which would otherwise be appended to every expected list.
    m_client->OnTextMessageReceived("[]");
    m_recorder->take();
    TzGlobalValue::SetUserType(userType);
    feed(messages);
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the row's user type to later tests.
    TzGlobalValue::SetUserType(4);
    QCOMPARE(m_recorder->take(), expected);
}

// Follows one packet through its life: 1500 opens it, 1502 reports a share, 1501 ends it. Each
// step checks both the signals and the running totals.
void TestTzIncomingMessages::redPacket()
{
    m_client->OnTextMessageReceived("[]");
    m_recorder->take();
    const QString sent = QStringLiteral("2024-05-06 10:00:00");
    // The order is top user, top points, seconds the top took, points in total, number of shares.
    const auto top = [this] {
        const RedPacketTopInfo info = m_client->GetRedPacketTopInfo();
        return QList<int>{info.topUid, info.topPoints, info.topSeconds, info.totalPoints, info.receipts};
    };
    const QStringList both{"redPacketTopInfoChanged()", "redPacketInfoChanged()"};
    // -1 means that no packet is open, which differs from the 0 of an unreadable packet further
    // down.
    QCOMPARE(m_client->GetRedPacketId(), -1);

    feed({withTime(signalWithContent(1500, R"({"redPacketId":12, "points":50, "count":3})"), sent)});
    QCOMPARE(m_recorder->take(), both);
    QCOMPARE(m_client->GetRedPacketId(), 12);
    QCOMPARE(m_client->GetRedPacketPoints(), 50);
    QCOMPARE(m_client->GetRedPacketCount(), 3);
    QCOMPARE(m_client->GetRedPacketTime(), sent);
    QCOMPARE(top(), (QList<int>{-1, 0, 0, 0, 0}));

    feed({withTime(signalWithContent(1502, R"({"redPacketId":12,"points":20})", 2, 20001), "2024-05-06 10:00:05")});
    QCOMPARE(m_recorder->take(), both);
    // The share came at 10:00:05 and the packet at 10:00:00, hence 5 seconds; 20 points in total
    // from 1 share.
    QCOMPARE(top(), (QList<int>{20001, 20, 5, 20, 1}));
    // As many points as the top: the top stays.
    feed({withTime(signalWithContent(1502, R"({"redPacketId":12,"points":20})", 3, 20002), "2024-05-06 10:00:06")});
    QCOMPARE(m_recorder->take(), QStringList{"redPacketInfoChanged()"});
    // The total grows to 20 + 20 = 40 with 2 shares, while user, points and seconds of the top
    // stay with the earlier one.
    QCOMPARE(top(), (QList<int>{20001, 20, 5, 40, 2}));
    // A share of another packet changes nothing.
    feed({signalWithContent(1502, R"({"redPacketId":13,"points":90})", 4, 20003)});
    QCOMPARE(m_recorder->take(), QStringList());
    feed({withTime(signalWithContent(1502, R"({"redPacketId":12,"points":25})", 5, 20003), "2024-05-06 10:00:09")});
    // 25 beats 20, so the top moves, with 9 seconds. The total is 40 + 25 = 65 from 3 shares,
    // which also shows that the 90 points of packet 13 were not added.
    QCOMPARE(top(), (QList<int>{20003, 25, 9, 65, 3}));
    m_recorder->take();

    // The content names no packet; the signal alone ends the current one.
    feed({signalWithContent(1501, "{}", 6)});
    QCOMPARE(m_recorder->take(), both);
    QCOMPARE(m_client->GetRedPacketId(), -1);
    // A packet whose content is no object reads as packet 0.
    feed({signalWithContent(1500, "garbage", 7)});
    QCOMPARE(m_client->GetRedPacketId(), 0);
    QCOMPARE(m_client->GetRedPacketCount(), 0);
    // None of them reached the model.
    QCOMPARE(m_recorder->take("receiveSignalMsg"), QStringList());
}

void TestTzIncomingMessages::chatLinesInBatches()
{
    QList<QJsonObject> texts;
    for (int st = 1; st <= 60; ++st)
        texts << text(st, 20001, "1a2b3", QString::number(st));
    // Must exist before the frame is fed, since the first full batch is sent while the frame is
    // being handled.
    QSignalSpy batches(m_client.get(), &TzWebsocketClient::rcvTextMsg);
    feed(texts);
    // Fifty go at once, the rest with the timer.
    QCOMPARE(batches.size(), 1);
    // Found by its object name, so renaming the timer in the client breaks this test.
    auto *timer = m_client->findChild<QTimer *>("batchTimer");
    QVERIFY(timer);
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), TzWebsocketClient::BatchIntervalMs);
    // Ten of the sixty lines are left over, and they keep the timer running.
    QVERIFY(timer->isActive());
    QVERIFY(batches.wait(5000));
    QCOMPARE(batches.size(), 2);
    QVector<MessageRecord> lines = batches.at(0).at(0).value<QVector<MessageRecord>>();
    QCOMPARE(lines.size(), TzWebsocketClient::BatchSize);
    lines += batches.at(1).at(0).value<QVector<MessageRecord>>();
    QCOMPARE(lines.size(), 60);
    // Numbers 1 to 60 across both batches prove that no line is lost, doubled or moved at the
    // boundary.
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(lines.at(i).sequence, i + 1);
    // With nothing pending the timer rests until another line arrives.
    QVERIFY(!timer->isActive());

    // The model's system lines join the same batches.
    m_mode->OnFirstReceive();
    QVERIFY(m_mode->InserResponseMessage("system", false));
    QVERIFY(batches.wait(5000));
    // value(0) yields a default record for an empty batch, so the comparisons below fail cleanly
    // where at(0) would assert.
    const MessageRecord system = batches.at(2).at(0).value<QVector<MessageRecord>>().value(0);
    QCOMPARE(system.kind, int(MessageRecord::System));
    QCOMPARE(system.text, QStringLiteral("system"));
    QVERIFY(!system.sender.Valid());
}

void TestTzIncomingMessages::chatLineFields()
{
    // User id and the first five characters of the token are the client's own, which makes this
    // line Own and not Other.
    QJsonObject own = text(1, TeacherUid, TeacherToken.left(5), "own", QStringLiteral("王老师"));
    own.insert("uf_vip", QJsonArray{"teacher", "red", "admin"});
    // The empty name and, below, the empty picture are replaced by defaults. The token is read as
    // hexadecimal, so "ff" becomes 255.
    QJsonObject anonymous = text(2, 20001, "ff", "anon", "");
    anonymous.insert("uf_t", "");
    // "zz" is not hexadecimal, so the token becomes 0; the line is still made.
    QJsonObject badToken = text(3, 20002, "zz", "x", QStringLiteral("张小红"));
    QSignalSpy batches(m_client.get(), &TzWebsocketClient::rcvTextMsg);
    feed({own, anonymous, badToken});
    // Sends what is pending at once, which spares the wait for the timer.
    m_client->SingalRcvTextMsg();
    const QVector<MessageRecord> lines = batches.at(0).at(0).value<QVector<MessageRecord>>();
    QCOMPARE(lines.size(), 3);

    QCOMPARE(lines.at(0).kind, int(MessageRecord::Own));
    QCOMPARE(lines.at(0).sender, UidToken(TeacherUid, 0x7a3f9));
    QCOMPARE(lines.at(0).name, QStringLiteral("王老师"));
    QCOMPARE(lines.at(0).text, QStringLiteral("own"));
    QCOMPARE(lines.at(0).deviceType, 1);
    QVERIFY(lines.at(0).teacher && lines.at(0).red && lines.at(0).admin);
    QVERIFY(!lines.at(0).bubble && !lines.at(0).grass && !lines.at(0).assistant);
    // A text without a zone is read as local time, so the expected seconds are computed here and
    // not written as a constant.
    QCOMPARE(lines.at(0).time,
             uint(QDateTime::fromString("2024-05-06 10:00:00", "yyyy-MM-dd hh:mm:ss").toSecsSinceEpoch()));

    QCOMPARE(lines.at(1).kind, int(MessageRecord::Other));
    QCOMPARE(lines.at(1).name, QStringLiteral("匿名"));
    QCOMPARE(lines.at(1).picture, QStringLiteral("qrc:/course_list/images/course_list/logo_default.jpg"));
    QCOMPARE(lines.at(1).sender.token(), 255);
    QCOMPARE(lines.at(2).sender.token(), 0);
    QCOMPARE(lines.at(2).picture, QStringLiteral("http://127.0.0.1/pictures/a.png"));
}

void TestTzIncomingMessages::resumePositions()
{
    // The comparison is byte for byte. It works because QJsonObject writes its keys in sorted
    // order. A fresh client asks for text 1 but for signal and praise 0, and sends only five
    // characters of the token.
    QCOMPARE(
        m_client->BuildOpenRequest(),
        QByteArray(
            R"({"MessageType":"get","PlanId":7001,"StartGoodId":0,"StartSignalId":0,"StartTextId":1,"TextLimit":200,"UserFlagFrom":"7a3f9","UserIdFrom":10001})"));
    // Only the text position is raised by one in the request: text 31 gives 32, while signal 12
    // and praise 4 are sent as they are.
    feed({text(31, 20001, "1a2b3", "a"), signalWithContent(1002, "ask", 12), praise(4, 20001, "1")});
    // The next request asks for the text after the last one, and again after a reconnect without texts.
    QVERIFY(m_client->BuildOpenRequest().contains(R"("StartGoodId":4,"StartSignalId":12,"StartTextId":32)"));
    QVERIFY(m_client->BuildOpenRequest().contains(R"("StartTextId":32)"));
    // A message without a number leaves the position where it was.
    QJsonObject noNumber = signalWithContent(1002, "cancel");
    // Without ss the number must not be read as 0, or a reconnect would fetch all signals again.
    noNumber.remove("ss");
    feed({noNumber});
    QCOMPARE(m_client->GetOpenRequest().value("StartSignalId").toInt(), 12);
    // Another plan starts from the beginning.
    m_client->SetPlanId(7002);
    QVERIFY(m_client->BuildOpenRequest().contains(
        R"("PlanId":7002,"StartGoodId":0,"StartSignalId":0,"StartTextId":1,"TextLimit":200)"));
    m_client->SetUserIdFrom(10002);
    // Cut to its first five characters, "abcde", in the request.
    m_client->SetUserFlagFrom("abcdef123");
    QCOMPARE(m_client->GetUserIdFrom(), 10002);
    QVERIFY(m_client->BuildOpenRequest().endsWith(R"("UserFlagFrom":"abcde","UserIdFrom":10002})"));
}

// Covers frames that are a single object, the server's answer to an operation, where value tells
// success from failure.
void TestTzIncomingMessages::replies()
{
    QSignalSpy batches(m_client.get(), &TzWebsocketClient::rcvTextMsg);
    // Before the first batch the error line is held back like any other.
    m_mode->OnWebSocketReload();
    // Flushes whatever the reload may have queued and then clears the spy, so the next batch holds
    // only the outcome of the error reply.
    m_client->SingalRcvTextMsg();
    batches.clear();
    m_client->OnTextMessageReceived(R"({"value":0,"info":{"error":"x"}})");
    m_client->SingalRcvTextMsg();
    // A flush with nothing pending still emits a batch, an empty one.
    QCOMPARE(batches.takeFirst().at(0).value<QVector<MessageRecord>>().size(), 0);

    // The first array frame ends the holding back, so the same error reply now produces a line.
    m_client->OnTextMessageReceived("[]");
    m_client->OnTextMessageReceived(R"({"value":0,"info":{"error":"x"}})");
    m_client->OnTextMessageReceived(R"({"value":1,"info":{}})");
    m_client->SingalRcvTextMsg();
    const QVector<MessageRecord> lines = batches.takeFirst().at(0).value<QVector<MessageRecord>>();
    // Two replies, one line: value 0 reports a failure, value 1 stays silent.
    QCOMPARE(lines.size(), 1);
    // The user sees the client's translated text, not the error string from the server.
    QCOMPARE(lines.at(0).text, TzWebsocketClient::tr("operate error"));
}

void TestTzIncomingMessages::connectedOnce()
{
    // The classroom connects the model again at every class it enters.
    m_mode->ConnectWebsocketClient(m_client.get());
    // Together with init() this is the third connect. If connections piled up, the counts below
    // would be multiples of one.
    m_mode->ConnectWebsocketClient(m_client.get());
    // Past the history replayed on connecting, where a student coming online
    // writes a line.
    m_client->OnTextMessageReceived("[]");
    SignalRecorder model(m_mode);
    QSignalSpy lines(m_client.get(), &TzWebsocketClient::rcvTextMsg);
    feed({signalFrom(0, "", 1008, "start"), signalFrom(20001, "1a2b3", 1006, "online")});
    m_client->SingalRcvTextMsg();
    QCOMPARE(model.take("classBegin"), QStringList{"classBegin()"});
    // The one line belongs to the student coming online; the start of class adds none.
    QCOMPARE(lines.at(0).at(0).value<QVector<MessageRecord>>().size(), 1);
    QCOMPARE(m_mode->GetOnlineCount(), 1);

    // A single disconnect has to undo all the connects, otherwise the close signal below would
    // still reach the model.
    m_mode->DisconnectWebsocketClient(m_client.get());
    feed({signalFrom(0, "", 1008, "close")});
    QCOMPARE(model.take("classEnd"), QStringList());
}

// clang-format off
void TestTzIncomingMessages::malformedFrames_data()
{
    QTest::addColumn<QString>("frame");
    // The signal that hands it to the model, which ignores it; none for a frame dropped at once.
    QTest::addColumn<QString>("forwardedBy");
    // Chat lines it makes: a text message is a line whatever its members hold.
    QTest::addColumn<int>("lines");
    // Reported in the log as an invalid frame: text that is no array or object.
    // Elements that are no objects and unknown kinds are skipped as usual.
    QTest::addColumn<bool>("reported");
    const QString huge(100000, QLatin1Char('x'));
    QTest::newRow("not JSON") << "{oops" << "" << 0 << true;
    QTest::newRow("cut short") << R"([{"mt":"text","st":1)" << "" << 0 << true;
    QTest::newRow("number") << "42" << "" << 0 << true;
    QTest::newRow("string") << R"("text")" << "" << 0 << true;
    QTest::newRow("null") << "null" << "" << 0 << true;
    QTest::newRow("control bytes") << QString::fromLatin1("\x01\x02\x7f") << "" << 0 << true;
    // 5000 levels are beyond the depth Qt's JSON parser accepts, so this fails as a parse error
    // although the brackets match.
    QTest::newRow("nested too deep") << QString(5000, '[') + QString(5000, ']') << "" << 0 << true;
    QTest::newRow("3 MB of garbage") << QString(3 * 1024 * 1024, QLatin1Char('<')) << "" << 0 << true;
    // The array itself parses, so nothing is reported; the elements are passed over one by one.
    QTest::newRow("elements no objects") << R"([1,"x",null,[],true])" << "" << 0 << false;
    QTest::newRow("unknown kind") << R"([{"mt":"shout","st":1,"c":"x"}])" << "" << 0 << false;
    QTest::newRow("kind as number") << R"([{"mt":5,"st":1}])" << "" << 0 << false;
    QTest::newRow("text without text") << R"([{"mt":"text","st":9,"c":{"x":1},"uf":20001}])" << "receiveTextMsg" << 1 << false;
    QTest::newRow("text numbered by text") << R"([{"mt":"text","st":"9","c":"x","uf":20001}])" << "receiveTextMsg" << 1 << false;
    QTest::newRow("text sender as text") << R"([{"mt":"text","st":9,"c":"x","uf":"20001"}])" << "receiveTextMsg" << 1 << false;
    QTest::newRow("huge text") << frame({text(9, 20001, "1a2b3", huge)}) << "receiveTextMsg" << 1 << false;
    // A code given as text is not taken for 1006, otherwise student 20003 would come online and
    // the roster check would fail.
    QTest::newRow("code as text") << R"([{"mt":"signal","ct":"1006","c":"online","uf":20003,"uff":"3c4d5","ss":3}])" << "receiveSignalMsg" << 0 << false;
    QTest::newRow("unknown code") << frame({signalWithContent(4711, "online")}) << "receiveSignalMsg" << 0 << false;
    QTest::newRow("negative user") << frame({signalFrom(-7, "3c4d5", 1006, "online")}) << "receiveSignalMsg" << 0 << false;
    QTest::newRow("user 0 online") << frame({signalFrom(0, "3c4d5", 1006, "online")}) << "receiveSignalMsg" << 0 << false;
    // Content that is a number is neither "online" nor "offline", so the roster stays put.
    QTest::newRow("content as number") << R"([{"mt":"signal","ct":1006,"c":5,"uf":20003,"uff":"3c4d5","ss":3}])" << "receiveSignalMsg" << 0 << false;
    // User 29999 is not among the loaded students; the next row uses one who is, but who has no
    // device online.
    QTest::newRow("offline of a stranger") << frame({signalFrom(29999, "0dead", 1006, "offline")}) << "receiveSignalMsg" << 0 << false;
    QTest::newRow("hand of an offline device") << frame({signalFrom(20003, "3c4d5", 1002, "ask")}) << "receiveSignalMsg" << 0 << false;
    QTest::newRow("praise of a stranger") << frame({praise(3, 29999, "1")}) << "receiveGoodMsg" << 0 << false;
}
// clang-format on

void TestTzIncomingMessages::malformedFrames()
{
    QFETCH(QString, frame);
    QFETCH(QString, forwardedBy);
    QFETCH(int, lines);
    QFETCH(bool, reported);
    // The fetched variable hides the helper of the same name, hence the qualified call. The frame
    // puts one student online and uses up firstReceive().
    m_client->OnTextMessageReceived(ChannelMessages::frame({signalFrom(20001, "1a2b3", 1006, "online", 1)}));
    m_client->SingalRcvTextMsg();
    // Attached after the setup frame, so it records only what the tested frame makes the model
    // emit.
    SignalRecorder model(m_mode);
    m_recorder->take();
    g_channelWarnings = 0;

    m_client->OnTextMessageReceived(frame);
    m_client->SingalRcvTextMsg();

    const QStringList emitted = m_recorder->take();
    // The anchored patterns leave out rcvTextMsg, which is checked separately below.
    QCOMPARE(emitted.filter(QRegularExpression("^receive|^messageDeleted|^redPacket")),
             forwardedBy.isEmpty() ? QStringList() : QStringList{forwardedBy + "(1 messages)"});
    // The explicit flush emits a batch even for dropped frames, so these rows expect "0 lines" and
    // not a missing signal.
    QCOMPARE(emitted.filter("rcvTextMsg(").value(0), QStringLiteral("rcvTextMsg(%1 lines)").arg(lines));
    QCOMPARE(g_channelWarnings > 0, reported);
    // The roster is as it was.
    QCOMPARE(model.take().filter(QRegularExpression("Online|Offline|Tourist")), QStringList());
    verifyRosterConsistent();
    QCOMPARE(m_mode->GetOnlineCount(), 1);
    QCOMPARE(m_mode->GetOfflineCount(), 2);
    QCOMPARE(m_mode->GetTouristCount(), 0);
}

// Checks that the model's rows and its lookups by key agree. A QVERIFY that fails in here returns
// only from this helper; the test is marked as failed, but the caller goes on.
void TestTzIncomingMessages::verifyRosterConsistent()
{
    QList<UidToken> online;
    for (int row = 0; row < m_mode->GetOnlineCount(); ++row) {
        const UidToken key = m_mode->GetOnlineUidTokenAt(row);
        QVERIFY(!online.contains(key));
        QVERIFY(m_mode->ContainOnlineRecord(key));
        online << key;
    }
    QList<int> offline;
    for (int row = 0; row < m_mode->GetOfflineCount(); ++row) {
        const int uid = m_mode->GetOfflineUidAt(row);
        QVERIFY(!offline.contains(uid));
        // A student listed as offline must have no device left under that user id.
        QVERIFY(m_mode->GetUidTokens(uid).isEmpty());
        offline << uid;
    }
    // The online side counts pairs of user and token, so the sum presumes one device per online
    // student, as in malformedFrames(): 1 + 2 = 3.
    QCOMPARE(online.size() + offline.size(), m_mode->GetStudentCount());
}

// Provides the application object whose event loop the batch timer and the spies' waits need.
QTEST_MAIN(TestTzIncomingMessages)
#include "tst_tzincomingmessages.moc"
