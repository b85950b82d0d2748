#include "channelmessages.h"
#include "signalrecorder.h"

#include "service/classplan.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"
#include "devserver/devsimulatedclass.h"

#include "expectnothing.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace ChannelMessages;

namespace {

const int Plan = 7001;

void setReconnectSeconds(const QString &seconds)
{
    KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("WebsocketReconnectTime"), seconds);
}

// A chat line of a student, as his client sends it.
QJsonObject studentSays(int planId, const QString &text)
{
    return {{"plan_id", planId},
            {"user_from_id", 20001},
            {"user_from_token", "1a2b3c4d5e6f70819a2b3c4d5e6f7081"},
            {"message_type", "text"},
            {"type", 1},
            {"content", text}};
}

// The chat as the client delivers it, line by line.
class ChatLog
{
public:
    explicit ChatLog(TzWebsocketClient *client)
    {
        QObject::connect(client, &TzWebsocketClient::rcvTextMsg, [this](const QVector<MessageRecord> &batch) {
            for (const MessageRecord &line : batch)
                (line.kind == MessageRecord::System ? system : texts) << line;
        });
    }
    QList<int> sequences() const
    {
        QList<int> numbers;
        for (const MessageRecord &line : texts)
            numbers << line.sequence;
        return numbers;
    }
    QStringList systemTexts() const
    {
        QStringList lines;
        for (const MessageRecord &line : system)
            lines << line.text;
        return lines;
    }

    QList<MessageRecord> texts;
    QList<MessageRecord> system;
};

} // namespace

// The channel against the stand-in server: opening, keep-alive, reconnect,
// resume, reload and teardown.
class TestTzWebsocketClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openingRequest();
    void keepAlive();
    void reconnectDelay_data();
    void reconnectDelay();
    void reconnectResumesAndSendsWhatWasHeld();
    void everyOpeningAnswerIsTold();
    void heldMessagesStayInTheirClass();
    void heldMessagesGoWithThePageLeft();
    void everythingHeldIsSent();
    void refusedOpenIsRetried();
    void malformedFramesOverTheSocket();
    void reloadLeavesOneSocket();
    void reloadCancelsAPendingReconnect();
    void teardownClosesTheConnection();
    void commandsOverHttpReachTheChannel();
    void simulatedClassComesOnline();

private:
    TzWebsocketClient *newClient(int planId = Plan);
    bool connectClient(TzWebsocketClient *client);
    // The server drops the class's connections and lets nobody in again
    // until told: whether the client saw its connection go.
    bool dropAndHold(TzWebsocketClient *client);
    int connectionOf(int planId);

    DevServerFixture m_server;
    TzWebsocketMode *m_mode = TzWebsocketMode::instance();
};

void TestTzWebsocketClient::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orbel.service.*.debug=false\norbel.service.roster.warning=false"));
    QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
    m_server.signInClient();
    TzGlobalValue::SetUserType(4);
}

void TestTzWebsocketClient::init()
{
    TzGlobalValue::SetPlanId(Plan);
    setReconnectSeconds("0");
    m_server.channel().setHandshake(DevChannelServer::Handshake::Accept);
    m_server.channel().clearRecords();
}

void TestTzWebsocketClient::cleanup()
{
    TzGlobalValue::SetWebsocketClient(nullptr);
    QTRY_COMPARE(m_server.channel().openConnectionCount(), 0);
}

TzWebsocketClient *TestTzWebsocketClient::newClient(int planId)
{
    // As the classroom makes it when a lesson is entered.
    auto *client = new TzWebsocketClient(GetWebSocketUrl(), GetUserDataUid().toInt(), GetUserDataToken(), planId);
    TzGlobalValue::SetWebsocketClient(client);
    m_mode->ConnectWebsocketClient(client);
    return client;
}

bool TestTzWebsocketClient::connectClient(TzWebsocketClient *client)
{
    QSignalSpy first(client, &TzWebsocketClient::firstReceive);
    client->ReLoad();
    return first.wait(10000);
}

bool TestTzWebsocketClient::dropAndHold(TzWebsocketClient *client)
{
    QSignalSpy disconnected(client, &TzWebsocketClient::disconnected);
    m_server.channel().setHandshake(DevChannelServer::Handshake::Hold);
    m_server.channel().dropConnections(Plan);
    return disconnected.wait(10000);
}

int TestTzWebsocketClient::connectionOf(int planId)
{
    return m_server.channel().connectionIds(planId).value(0, -1);
}

void TestTzWebsocketClient::openingRequest()
{
    TzWebsocketClient *client = newClient();
    QVERIFY(connectClient(client));
    QVERIFY(client->IsConnected());
    const QList<DevChannelServer::Frame> frames = m_server.channel().frames(connectionOf(Plan));
    QCOMPARE(frames.size(), 1);
    QVERIFY(frames.at(0).binary);
    QCOMPARE(
        frames.at(0).data,
        QByteArray(
            R"({"MessageType":"get","PlanId":7001,"StartGoodId":0,"StartSignalId":0,"StartTextId":1,"TextLimit":200,"UserFlagFrom":"7a3f9","UserIdFrom":10001})"));
    // The socket lives in a thread of its own.
    QCOMPARE(client->findChildren<QThread *>().size(), 1);
    QVERIFY(client->findChild<QThread *>()->isRunning());
}

void TestTzWebsocketClient::keepAlive()
{
    TzWebsocketClient *client = newClient();
    QVERIFY(connectClient(client));
    auto *timer = client->findChild<QTimer *>("keepAliveTimer");
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QVERIFY(!timer->isSingleShot());
    QCOMPARE(timer->interval(), 10000);

    // One tick: a text frame "{}"; everything else goes as binary frames.
    const int id = connectionOf(Plan);
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    QTRY_COMPARE(m_server.channel().frames(id).size(), 2);
    QCOMPARE(m_server.channel().frames(id).at(1).binary, false);
    QCOMPARE(m_server.channel().frames(id).at(1).data, QByteArray("{}"));
    TzHttpFnc::instance()->SendNormalSignal();
    QTRY_COMPARE(m_server.channel().frames(id).size(), 3);
    QVERIFY(m_server.channel().frames(id).at(2).binary);

    // The keep-alive stops with the connection.
    QVERIFY(dropAndHold(client));
    QVERIFY(!timer->isActive());
}

// clang-format off
void TestTzWebsocketClient::reconnectDelay_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<int>("delayMs");
    QTest::newRow("default") << "10" << 10000;
    QTest::newRow("at most a minute") << "300" << 60000;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("zero") << "0" << 0;
}
// clang-format on

void TestTzWebsocketClient::reconnectDelay()
{
    QFETCH(QString, seconds);
    QFETCH(int, delayMs);
    // No server needed: the delay is the timer's.
    TzWebsocketClient client(QStringLiteral("ws://127.0.0.1:1/msg/ws"), TeacherUid, TeacherToken, Plan);
    setReconnectSeconds(seconds);
    client.OnDisconnected();
    auto *timer = client.findChild<QTimer *>("reconnectTimer");
    QVERIFY(timer);
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), delayMs);
    if (delayMs == 0)
        return;
    // A second drop within the delay keeps the reconnect already planned.
    setReconnectSeconds("1");
    client.OnDisconnected();
    QCOMPARE(client.findChildren<QTimer *>("reconnectTimer").size(), 1);
    QCOMPARE(timer->interval(), delayMs);
}

void TestTzWebsocketClient::reconnectResumesAndSendsWhatWasHeld()
{
    DevChannelServer &channel = m_server.channel();
    TzWebsocketClient *client = newClient();
    ChatLog chat(client);
    QVERIFY(connectClient(client));
    for (const char *line : {"一", "二", "三"})
        channel.acceptMessage(studentSays(Plan, line));
    QTRY_COMPARE(chat.sequences(), (QList<int>{1, 2, 3}));

    // The server drops the teacher and lets nobody in for a while.
    QSignalSpy disconnected(client, &TzWebsocketClient::disconnected);
    QSignalSpy reconnected(client, &TzWebsocketClient::reConnected);
    QVERIFY(dropAndHold(client));
    QVERIFY(!client->IsConnected());
    for (const char *line : {"四", "五", "六"})
        channel.acceptMessage(studentSays(Plan, line));
    TzHttpFnc::instance()->SendChatText(QStringLiteral("我回来了"));
    TzHttpFnc::instance()->SendNotalkSignal();
    QCOMPARE(client->HeldMessageCount(), 2);

    channel.setHandshake(DevChannelServer::Handshake::Accept);
    QVERIFY(reconnected.wait(10000));
    // Lines 4 to 6 once each, then the teacher's own line back from the server.
    QTRY_COMPARE(chat.sequences(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(chat.texts.last().kind, int(MessageRecord::Own));
    QCOMPARE(chat.texts.last().text, QStringLiteral("我回来了"));
    QCOMPARE(client->HeldMessageCount(), 0);

    const QList<QByteArray> openings = channel.openingRequests(Plan);
    QCOMPARE(openings.size(), 2);
    QVERIFY(openings.at(1).contains(R"("StartTextId":4)"));
    // On the new connection: the opening request, then what was held, in order.
    const QList<DevChannelServer::Frame> frames = channel.frames(connectionOf(Plan));
    QCOMPARE(frames.size(), 3);
    QVERIFY(frames.at(0).data.contains(R"("MessageType":"get")"));
    QVERIFY(frames.at(1).data.contains(R"("message_type":"text")"));
    QVERIFY(frames.at(2).data.contains(R"("content":"notalk")"));
    QVERIFY(chat.systemTexts().contains(TzWebsocketMode::tr("Chat link disconnected !")));
    QCOMPARE(chat.systemTexts().count(TzWebsocketMode::tr("Chat link connected !")), 2);
    QCOMPARE(disconnected.size(), 1);
}

// After each connect, once the answer to the opening request (the history
// the server replays) has been handed on; not for frames after it.
void TestTzWebsocketClient::everyOpeningAnswerIsTold()
{
    DevChannelServer &channel = m_server.channel();
    TzWebsocketClient *client = newClient();
    channel.acceptMessage(studentSays(Plan, "早"));
    SignalRecorder recorder(client);
    // The signals that tell, by name, in order.
    const auto told = [&recorder] {
        return recorder.take()
            .filter(QRegularExpression("^(receiveTextMsg|firstReceive|openingAnswered)\\("))
            .replaceInStrings(QRegularExpression("\\(.*"), QString());
    };
    QVERIFY(connectClient(client));
    QCOMPARE(told(), (QStringList{"receiveTextMsg", "firstReceive", "openingAnswered"}));

    QVERIFY(dropAndHold(client));
    channel.acceptMessage(studentSays(Plan, "还在"));
    QSignalSpy answered(client, &TzWebsocketClient::openingAnswered);
    channel.setHandshake(DevChannelServer::Handshake::Accept);
    QVERIFY(answered.wait(10000));
    QCOMPARE(told(), (QStringList{"receiveTextMsg", "openingAnswered"}));
    QSignalSpy texts(client, &TzWebsocketClient::receiveTextMsg);
    channel.acceptMessage(studentSays(Plan, "好"));
    QVERIFY(texts.wait(10000));
    QCOMPARE(told(), QStringList{"receiveTextMsg"});
}

// Commands given while the channel is away belong to their class: entering
// another class drops them, logged, and they never reach its channel.
void TestTzWebsocketClient::heldMessagesStayInTheirClass()
{
    DevChannelServer &channel = m_server.channel();
    TzWebsocketClient *client = newClient();
    QVERIFY(connectClient(client));
    QVERIFY(dropAndHold(client));
    TzHttpFnc::instance()->SendNotalkSignal();
    QCOMPARE(client->HeldMessageCount(), 1);

    // The same class opened anew: a new connection attempt.
    client->ReLoad();
    QCOMPARE(client->HeldMessageCount(), 0);
    TzHttpFnc::instance()->SendNotalkSignal();
    QCOMPARE(client->HeldMessageCount(), 1);

    // Another class.
    const int other = Plan + 1;
    TzGlobalValue::SetPlanId(other);
    client->SetPlanId(other);
    QCOMPARE(client->HeldMessageCount(), 0);
    channel.setHandshake(DevChannelServer::Handshake::Accept);
    client->ReLoad();
    QTRY_COMPARE_WITH_TIMEOUT(channel.openingRequests(other).size(), 1, 10000);
    TestSupport::expectNothingFor(300);
    // Only the opening request reached the other class's channel.
    const QList<DevChannelServer::Frame> frames = channel.frames(connectionOf(other));
    QCOMPARE(frames.size(), 1);
    QVERIFY(frames.at(0).data.contains(R"("MessageType":"get")"));
    TzGlobalValue::SetPlanId(Plan);
}

// A line typed and a hand taken while the channel was away, then the class
// page left: the channel coming back sends them to nobody.
void TestTzWebsocketClient::heldMessagesGoWithThePageLeft()
{
    DevChannelServer &channel = m_server.channel();
    TzWebsocketClient *client = newClient();
    QVERIFY(connectClient(client));
    QVERIFY(dropAndHold(client));
    TzHttpFnc::instance()->SendChatText(QStringLiteral("下课前再说一句"));
    TzHttpFnc::instance()->SendSpeakingSignal(20001, QStringLiteral("1a2b3"), QStringLiteral("agree"));
    QCOMPARE(client->HeldMessageCount(), 2);

    ClassPlan::instance()->leave();
    QCOMPARE(client->HeldMessageCount(), 0);
    channel.setHandshake(DevChannelServer::Handshake::Accept);
    QTRY_COMPARE_WITH_TIMEOUT(channel.openingRequests(Plan).size(), 2, 10000);
    TestSupport::expectNothingFor(300);
    const QList<DevChannelServer::Frame> frames = channel.frames(connectionOf(Plan));
    QCOMPARE(frames.size(), 1);
    QVERIFY(frames.at(0).data.contains(R"("MessageType":"get")"));
}

// However long the channel is away, every command given meanwhile follows
// the opening request once it is back, in order.
void TestTzWebsocketClient::everythingHeldIsSent()
{
    DevChannelServer &channel = m_server.channel();
    TzWebsocketClient *client = newClient();
    QVERIFY(connectClient(client));
    QSignalSpy reconnected(client, &TzWebsocketClient::reConnected);
    QVERIFY(dropAndHold(client));
    const int count = 1500;
    for (int i = 0; i < count; ++i)
        TzHttpFnc::instance()->SendTestMicSignal(20001 + i, QStringLiteral("1a2b3"));
    QCOMPARE(client->HeldMessageCount(), count);

    channel.setHandshake(DevChannelServer::Handshake::Accept);
    QVERIFY(reconnected.wait(10000));
    QTRY_COMPARE(channel.openingRequests(Plan).size(), 2);
    const int id = connectionOf(Plan);
    QTRY_COMPARE(channel.frames(id).size(), 1 + count);
    QVERIFY(channel.frames(id).at(1).data.contains(R"("user_to_id":20001)"));
    QVERIFY(channel.frames(id).at(count).data.contains(R"("user_to_id":21500)"));
}

void TestTzWebsocketClient::refusedOpenIsRetried()
{
    setReconnectSeconds("1");
    DevChannelServer &channel = m_server.channel();
    channel.setHandshake(DevChannelServer::Handshake::Refuse);
    const int before = channel.handshakeCount();
    TzWebsocketClient *client = newClient();
    QSignalSpy disconnected(client, &TzWebsocketClient::disconnected);
    QSignalSpy reconnected(client, &TzWebsocketClient::reConnected);
    client->ReLoad();
    // A failed open counts as a drop, and the next attempt follows.
    QTRY_VERIFY_WITH_TIMEOUT(channel.handshakeCount() >= before + 2, 15000);
    QVERIFY(disconnected.size() >= 1);
    channel.setHandshake(DevChannelServer::Handshake::Accept);
    QVERIFY(reconnected.wait(10000));
    QTRY_COMPARE(channel.openConnectionCount(Plan), 1);
}

void TestTzWebsocketClient::malformedFramesOverTheSocket()
{
    TzWebsocketClient *client = newClient();
    ChatLog chat(client);
    QVERIFY(connectClient(client));
    DevChannelServer &channel = m_server.channel();
    channel.pushFrame(Plan, "this is not JSON");
    channel.pushFrame(Plan, QByteArray(4 * 1024 * 1024, '['));
    channel.pushFrame(Plan, R"([{"mt":"text","st":"x","c":{}},7,{"mt":"signal","ct":"1006"}])");
    channel.pushFrame(Plan,
                      QByteArray(R"([{"mt":"text","st":900,"uf":20001,"c":")") + QByteArray(100000, 'x') + R"("}])");
    // The channel goes on: the next line arrives, and the resume position follows it.
    channel.acceptMessage(studentSays(Plan, "下一行"));
    QTRY_VERIFY(!chat.texts.isEmpty() && chat.texts.last().text == QStringLiteral("下一行"));
    QVERIFY(client->IsConnected());
    QCOMPARE(client->GetOpenRequest().value("StartTextId").toInt(), chat.texts.last().sequence);
}

void TestTzWebsocketClient::reloadLeavesOneSocket()
{
    TzWebsocketClient *client = newClient();
    ChatLog chat(client);
    QVERIFY(connectClient(client));
    QSignalSpy disconnected(client, &TzWebsocketClient::disconnected);
    QSignalSpy firstReceive(client, &TzWebsocketClient::firstReceive);
    client->ReLoad();
    client->ReLoad();
    QVERIFY(firstReceive.wait(10000));
    QTRY_COMPARE(m_server.channel().openConnectionCount(Plan), 1);
    QCOMPARE(m_server.channel().openingRequests(Plan).size(), 2);
    // A round trip after the old sockets closed: their closing was no drop
    // of the channel, and only the first batch after a reload counts as the first.
    m_server.channel().acceptMessage(studentSays(Plan, "还在吗"));
    QTRY_VERIFY(!chat.texts.isEmpty() && chat.texts.last().text == QStringLiteral("还在吗"));
    QCOMPARE(disconnected.size(), 0);
    QCOMPARE(firstReceive.size(), 1);
    QVERIFY(!chat.systemTexts().contains(TzWebsocketMode::tr("Chat link disconnected !")));
    QCOMPARE(client->findChildren<QThread *>().size(), 1);
}

// A reload while the old connection's reconnect is pending: the new
// connection stays, and what is sent on it arrives.
void TestTzWebsocketClient::reloadCancelsAPendingReconnect()
{
    DevChannelServer &channel = m_server.channel();
    TzWebsocketClient *client = newClient();
    QVERIFY(connectClient(client));
    setReconnectSeconds("2");
    QSignalSpy disconnected(client, &TzWebsocketClient::disconnected);
    QElapsedTimer sinceDrop;
    sinceDrop.start();
    channel.dropConnections(Plan);
    QVERIFY(disconnected.wait(10000));

    QSignalSpy reconnected(client, &TzWebsocketClient::reConnected);
    client->ReLoad();
    QVERIFY(reconnected.wait(10000));
    // Past the time the old connection's reconnect was set for.
    TestSupport::expectNothingFor(int(qMax<qint64>(0, 2500 - sinceDrop.elapsed())));
    QCOMPARE(reconnected.size(), 1);
    QCOMPARE(channel.openingRequests(Plan).size(), 2);
    QCOMPARE(channel.openConnectionCount(Plan), 1);
    const int id = connectionOf(Plan);
    TzHttpFnc::instance()->SendNotalkSignal();
    QTRY_COMPARE(channel.frames(id).size(), 2);
    QVERIFY(channel.frames(id).at(1).data.contains(R"("content":"notalk")"));
}

void TestTzWebsocketClient::teardownClosesTheConnection()
{
    TzWebsocketClient *client = newClient();
    QVERIFY(connectClient(client));
    QPointer<QThread> thread = client->findChild<QThread *>();
    QPointer<TzWebsocketClient> guard(client);

    // Replacing the client deletes the old one, its thread and its socket.
    TzWebsocketClient *next = newClient(7002);
    QVERIFY(!guard);
    QVERIFY(!thread);
    QTRY_COMPARE(m_server.channel().openConnectionCount(Plan), 0);

    // A client deleted before its socket opened, or before it ever had one.
    next->ReLoad();
    TzGlobalValue::SetWebsocketClient(nullptr);
    QVERIFY(!TzGlobalValue::HasWebsocketClient());
    delete new TzWebsocketClient(GetWebSocketUrl(), TeacherUid, TeacherToken, Plan);
    QCOMPARE(m_server.channel().openConnectionCount(), 0);
}

void TestTzWebsocketClient::commandsOverHttpReachTheChannel()
{
    TzWebsocketClient *client = newClient();
    QVERIFY(connectClient(client));
    m_mode->setClassBeginFlagManual(false);
    QSignalSpy begun(m_mode, &TzWebsocketMode::classBegin);
    QSignalSpy ended(m_mode, &TzWebsocketMode::classEnd);
    // The requests wait for their replies in a local loop, where the
    // channel's frames may already arrive.
    QString error;
    TzHttpFnc::instance()->SendMessageStart(error);
    QCOMPARE(error, QString());
    QTRY_COMPARE(begun.size(), 1);
    QVERIFY(m_mode->isClassBegined());
    TzHttpFnc::instance()->SendMessageClose(error);
    QTRY_COMPARE(ended.size(), 1);
    QVERIFY(!m_mode->isClassBegined());
}

void TestTzWebsocketClient::simulatedClassComesOnline()
{
    // The program's own set-up: students play in every class opened.
    DevServer::Options options;
    options.simulateStudents = true;
    options.simulationTimeScale = 0.01;
    options.announcePresence = true;
    DevServerFixture demo(options);
    QVERIFY2(demo.isRunning(), qPrintable(demo.errorString()));
    demo.pointClientAt();
    QJsonArray students;
    for (const QJsonValue &student : demo.data().classById(301).value("students").toArray())
        students.append(student);
    m_mode->LoadStudentsData(students);

    TzWebsocketClient *client = newClient();
    ChatLog chat(client);
    QVERIFY(connectClient(client));
    QTRY_COMPARE_WITH_TIMEOUT(m_mode->GetOnlineStudents().size() >= 5, true, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!chat.texts.isEmpty(), 20000);
    QVERIFY(chat.systemTexts().filter(QRegularExpression(" online !$")).size() >= 5);
    TzGlobalValue::SetWebsocketClient(nullptr);
    m_server.pointClientAt();
}

QTEST_MAIN(TestTzWebsocketClient)
#include "tst_tzwebsocketclient.moc"
