#include "devserver/devchannelhistory.h"
#include "devserver/devquizanswers.h"
#include "devserver/devserver.h"
#include "devserver/devsimulatedclass.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTcpSocket>
#include <QWebSocket>

#include <memory>

namespace {

// Messages carry the whole token, but the opening request and the channel's "uff" field have just
// its first five characters, "7a3f9".
const QByteArray TeacherToken = "7a3f9c21e8d64b0f9a12c3d4e5f60718";

// One client of the channel, as a test sees it: what arrived, and helpers
// to wait for it.
class Peer
{
public:
    // Returns before the connection is made, so call waitConnected() before sending. The signal is
    // connected ahead of open() so that no frame is missed.
    explicit Peer(quint16 port, const QString &path = QStringLiteral("/msg/ws"))
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &text) { texts << text; });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
    }
    // Generous: a simulated class on a loaded machine or in a sanitizer build
    // has been seen to take more than 5 s to answer.
    bool waitConnected()
    {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 15000);
    }
    // Counts all text frames since the connection was made, the replay array included: waiting for
    // 3 means the replay and two more. A larger number also passes.
    bool waitTexts(int count)
    {
        return QTest::qWaitFor([this, count] { return texts.size() >= count; }, 15000);
    }
    // Asks for the whole history: texts from number 1, signals and goods after number 0, as in the
    // "everything" row of replayRule_data(). The channel answers with one array frame.
    void open(int planId, int uid = 10001, const QByteArray &flag = TeacherToken.left(5))
    {
        socket.sendBinaryMessage(
            QByteArray(R"({"MessageType":"get","PlanId":)") + QByteArray::number(planId)
            + R"(,"StartGoodId":0,"StartSignalId":0,"StartTextId":1,"TextLimit":200,"UserFlagFrom":")" + flag
            + R"(","UserIdFrom":)" + QByteArray::number(uid) + "}");
    }
    // The messages of every array frame received, in order.
    QList<QJsonObject> messages() const
    {
        // An error answer is an object, not an array, and adds nothing here, and neither does the
        // empty replay "[]". Indexes therefore differ from those in `texts`: the first broadcast
        // after an empty replay is texts[1] but messages()[0].
        QList<QJsonObject> all;
        for (const QString &text : texts) {
            for (const QJsonValue &item : QJsonDocument::fromJson(text.toUtf8()).array())
                all << item.toObject();
        }
        return all;
    }

    QWebSocket socket;
    QStringList texts;
};

// A message in the form a client sends, with long field names; the channel stores and sends it
// with short ones such as "mt", "ct" and "c". It has no recipient: callers insert "user_to_id" for
// a message to one student.
QJsonObject envelope(int planId, int uid, const QByteArray &token, const QString &kind, int type,
                     const QString &content)
{
    return QJsonObject{{"plan_id", planId},    {"user_from_id", uid}, {"user_from_token", QString::fromLatin1(token)},
                       {"message_type", kind}, {"type", type},        {"content", content}};
}

// "t1 s1 g1 ..." of a replay, for a compact comparison.
QString replayed(const QJsonArray &array)
{
    // Each kind keeps its number in a field of its own: "st" for texts, "ss" for signals, "sg" for
    // the rest. A signal with ss 2 becomes "s2"; a missing number would show as 0.
    QStringList items;
    for (const QJsonValue &item : array) {
        const QJsonObject m = item.toObject();
        const QString kind = m.value("mt").toString();
        items << kind.left(1)
                + QString::number(m.value(kind == "text"         ? "st"
                                              : kind == "signal" ? "ss"
                                                                 : "sg")
                                      .toInt());
    }
    return items.join(' ');
}

// (sender, code, content) of every message a simulation made, in order.
QStringList played(const DevChannelHistory &history)
{
    // A line reads like "20001 1006 online". Names and times are left out, so two runs can be
    // compared, and the tests search these lines by code: " 1002 ask" for a raised hand, " 1 " for
    // a chat text.
    QStringList lines;
    for (const QJsonObject &m : history.messages()) {
        lines << QStringLiteral("%1 %2 %3")
                     .arg(m.value("uf").toInt())
                     .arg(m.value("ct").toInt())
                     .arg(m.value("c").toString());
    }
    return lines;
}

} // namespace

class TestDevChannelServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void replayRule_data();
    void replayRule();
    void openingRequestGetsOneArray();
    void broadcastReachesThePlanWithTheSender();
    void keepAliveIsNotAnswered();
    void invalidFramesAreAnswered_data();
    void invalidFramesAreAnswered();
    void commandsReachThePlan();
    void presenceOfConnections();
    void dropAndHandshakes();
    void outageBreaksAndComesBack();
    void simulationRepeatsWithItsSeed();
    void simulatedStudentsReact();
    void simulatedStudentsObeyTheClass();
    void simulatedStudentsAnswerTheTeacher_data();
    void simulatedStudentsAnswerTheTeacher();
    void simulatedClassStartsFromItsHistory();
    void wrongChoiceAnswersAreWellFormed();
    void printedMessagesKeepTheirContent();

private:
    std::unique_ptr<DevServer> startServer(DevServer::Options options = DevServer::Options());
    // A server whose students play fast, and the teacher in plan 7001's class.
    bool startSimulatedClass();

    std::unique_ptr<DevServer> m_server;
    // A member, so that the connection stays open after startSimulatedClass() has returned.
    std::unique_ptr<Peer> m_teacher;
};

std::unique_ptr<DevServer> TestDevChannelServer::startServer(DevServer::Options options)
{
    auto server = std::make_unique<DevServer>();
    QString error;
    // A failed start is just logged and the server is returned all the same; init() looks at the
    // port to notice it.
    if (!server->start(options, &error))
        qWarning() << error;
    return server;
}

bool TestDevChannelServer::startSimulatedClass()
{
    DevServer::Options options;
    options.simulateStudents = true;
    options.simulationTimeScale = 0.002;
    // The new server starts before the assignment destroys the one from init(), so for a moment
    // both run and they cannot share a port.
    m_server = startServer(options);
    m_teacher = std::make_unique<Peer>(m_server->wsPort());
    if (!m_teacher->waitConnected())
        return false;
    // Returns as soon as the request is sent. The plan's simulated class does not exist until the
    // server has handled it, so tests wait for the first signs of it.
    m_teacher->open(7001);
    return true;
}

void TestDevChannelServer::init()
{
    // Runs before each row of a data-driven test too, so no row sees the history left by another.
    m_server = startServer();
    QVERIFY(m_server->wsPort() != 0);
}

void TestDevChannelServer::cleanup()
{
    m_server.reset();
}

// clang-format off
void TestDevChannelServer::replayRule_data()
{
    // The start numbers are not read alike: a text start is included, a signal or good start is
    // not. In the "resume" row, text start 3 gives t3 and t4, signal start 2 gives just s3, and
    // good start 1 gives nothing.
    QTest::addColumn<int>("startText");
    QTest::addColumn<int>("textLimit");
    QTest::addColumn<int>("startSignal");
    QTest::addColumn<int>("startGood");
    QTest::addColumn<QString>("expected");
    // History: t1 s1 t2 g1 s2 t3 t4 s3
    QTest::newRow("everything") << 1 << 200 << 0 << 0 << "t1 s1 t2 g1 s2 t3 t4 s3";
    // One past the last text, 4, but exactly the last signal and the last good: a client that has
    // everything gets an empty replay.
    QTest::newRow("after the last ones") << 5 << 200 << 3 << 1 << "";
    QTest::newRow("resume") << 3 << 200 << 2 << 1 << "t3 t4 s3";
    // Of the four texts from number 1 on, a limit of 2 drops the oldest, t1 and t2.
    QTest::newRow("text limit keeps the newest") << 1 << 2 << 3 << 1 << "t3 t4";
    // A text limit of 0 stands for no limit, not for no texts.
    QTest::newRow("no limit") << 1 << 0 << 3 << 0 << "t1 t2 g1 t3 t4";
}
// clang-format on

void TestDevChannelServer::replayRule()
{
    QFETCH(int, startText);
    QFETCH(int, textLimit);
    QFETCH(int, startSignal);
    QFETCH(int, startGood);
    QFETCH(QString, expected);
    DevChannelHistory history;
    for (const char *kind : {"text", "signal", "text", "good", "signal", "text", "text", "signal"})
        history.append(QJsonObject{{"mt", kind}});
    // Each kind is numbered on its own from 1, in the order of append(): the single good is number
    // 1 although it is the fourth message.
    QCOMPARE(history.lastTextId(), 4);
    QCOMPARE(history.lastSignalId(), 3);
    QCOMPARE(history.lastGoodId(), 1);
    QCOMPARE(replayed(history.replay(startText, textLimit, startSignal, startGood)), expected);
}

void TestDevChannelServer::openingRequestGetsOneArray()
{
    // Connects by another path than the default of Peer, so both are seen to lead to the channel.
    Peer peer(m_server->wsPort(), QStringLiteral("/message.plan.ws"));
    QVERIFY(peer.waitConnected());
    // Attached before the request is sent, or the signal could be missed.
    QSignalSpy opened(&m_server->channel(), &DevChannelServer::planOpened);
    peer.open(7001);
    QVERIFY(peer.waitTexts(1));
    // A plan without history still answers, with an empty array. The other tests rely on this to
    // know that their peer has been taken into the plan.
    QCOMPARE(peer.texts, QStringList{"[]"});
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).at(0).toInt(), 7001);
    QCOMPARE(m_server->channel().openingRequests(7001).size(), 1);
    QCOMPARE(m_server->channel().openConnectionCount(7001), 1);
}

void TestDevChannelServer::broadcastReachesThePlanWithTheSender()
{
    Peer teacher(m_server->wsPort()), student(m_server->wsPort()), otherPlan(m_server->wsPort());
    QVERIFY(teacher.waitConnected() && student.waitConnected() && otherPlan.waitConnected());
    teacher.open(7001);
    student.open(7001, 20001, "1a2b3");
    otherPlan.open(7002);
    // All three must have their replay before the teacher speaks. A broadcast sent earlier could
    // miss a peer that is not in its plan yet, or be counted as part of a replay.
    QVERIFY(teacher.waitTexts(1) && student.waitTexts(1) && otherPlan.waitTexts(1));

    teacher.socket.sendBinaryMessage(
        R"({"content":"stop","message_type":"signal","plan_id":7001,"type":1004,"user_from_id":10001,"user_from_token":")"
        + TeacherToken + R"(","user_to_id":20001,"user_to_token":"1a2b3"})");
    teacher.socket.sendBinaryMessage(
        R"({"content":"大家好","live_second":1.5,"message_type":"text","plan_id":7001,"type":1,"user_from_id":10001,"user_from_token":")"
        + TeacherToken + R"("})");
    QVERIFY(teacher.waitTexts(3) && student.waitTexts(3));
    // The sender gets its own message back, in the very same text as the others.
    QCOMPARE(student.texts, teacher.texts);

    const QList<QJsonObject> messages = teacher.messages();
    QCOMPARE(messages.size(), 2);
    QJsonObject speaking = messages.at(0);
    // The value of "lu" cannot be foretold, so it is checked for being there and then removed. The
    // rest is compared as a whole object, which also catches a field too many.
    QVERIFY(!speaking.value("lu").toString().isEmpty());
    speaking.remove("lu");
    // The name, picture and "teacher" mark were not in the message sent: the server adds them for
    // the sender. Both tokens appear as five characters, and "ss" is 1 for the plan's first
    // signal.
    QCOMPARE(speaking,
             (QJsonObject{{"mt", "signal"},
                          {"ct", 1004},
                          {"c", "stop"},
                          {"uf", 10001},
                          {"uff", "7a3f9"},
                          {"ut", 20001},
                          {"uft", "1a2b3"},
                          {"pid", 7001},
                          {"ss", 1},
                          {"dt", 0},
                          {"uf_n", QStringLiteral("王老师")},
                          {"uf_t", m_server->data().absoluteUrl("pictures/teacher_medium.png")},
                          {"uf_vip", QJsonArray{"teacher"}}}));
    const QJsonObject text = messages.at(1);
    QCOMPARE(text.value("st").toInt(), 1);
    QCOMPARE(text.value("c").toString(), QStringLiteral("大家好"));
    // Without a recipient the field is left out, not set to 0.
    QVERIFY(!text.contains("ut"));

    // Another plan hears nothing of it.
    student.socket.sendTextMessage("not json");
    // The answer to this broken frame shows that the server has been busy since the broadcasts,
    // which gives a stray one time to reach the other plan.
    QVERIFY(student.waitTexts(4));
    QCOMPARE(otherPlan.texts, QStringList{"[]"});
}

void TestDevChannelServer::keepAliveIsNotAnswered()
{
    Peer peer(m_server->wsPort());
    QVERIFY(peer.waitConnected());
    peer.open(7001);
    QVERIFY(peer.waitTexts(1));
    peer.socket.sendTextMessage("{}");
    // Frames are handled in order: the first answer after the keep-alive is
    // the one to the broken frame.
    peer.socket.sendBinaryMessage("not json");
    QVERIFY(peer.waitTexts(2));
    QCOMPARE(QJsonDocument::fromJson(peer.texts.at(1).toUtf8()).object().value("value").toInt(), 0);
    const QList<DevChannelServer::Frame> frames = m_server->channel().frames(
        m_server->channel().connectionIds(7001).value(0));
    // The opening request, the keep-alive and the broken frame. The keep-alive gets no answer but
    // is still recorded, with the frame type it was sent in.
    QCOMPARE(frames.size(), 3);
    QCOMPARE(frames.at(1).binary, false);
    QCOMPARE(frames.at(1).data, QByteArray("{}"));
}

// clang-format off
void TestDevChannelServer::invalidFramesAreAnswered_data()
{
    QTest::addColumn<QByteArray>("frame");
    // Broken JSON, JSON that is no object, a missing plan, an unknown kind, and fields of the
    // wrong type. Types are strict: the number 1 is taken as "type", the string "1" is not.
    QTest::newRow("not JSON") << QByteArray("{oops");
    QTest::newRow("array") << QByteArray("[1,2]");
    QTest::newRow("no plan") << QByteArray(R"({"content":"x","message_type":"text","type":1,"user_from_id":1})");
    QTest::newRow("unknown kind") << QByteArray(R"({"content":"x","message_type":"shout","plan_id":7001,"type":1})");
    QTest::newRow("type as text") << QByteArray(R"({"content":"x","message_type":"text","plan_id":7001,"type":"1"})");
    QTest::newRow("content object") << QByteArray(R"({"content":{},"message_type":"text","plan_id":7001,"type":1})");
}
// clang-format on

void TestDevChannelServer::invalidFramesAreAnswered()
{
    QFETCH(QByteArray, frame);
    Peer peer(m_server->wsPort());
    QVERIFY(peer.waitConnected());
    peer.open(7001);
    QVERIFY(peer.waitTexts(1));
    peer.socket.sendBinaryMessage(frame);
    QVERIFY(peer.waitTexts(2));
    const QJsonObject answer = QJsonDocument::fromJson(peer.texts.at(1).toUtf8()).object();
    // The default of -1 keeps a missing or non-numeric value from passing as the expected 0.
    QCOMPARE(answer.value("value").toInt(-1), 0);
    QVERIFY(!answer.value("info").toObject().value("error").toString().isEmpty());
    // A refused message must stay out of the history, or it would be replayed to those who open
    // the plan later.
    QVERIFY(m_server->channel().history(7001).messages().isEmpty());
}

void TestDevChannelServer::commandsReachThePlan()
{
    Peer peer(m_server->wsPort());
    QVERIFY(peer.waitConnected());
    peer.open(7001);
    QVERIFY(peer.waitTexts(1));
    // Commands carry their ids as strings, unlike channel messages. The comparison below reads
    // them with toInt(), which gives 0 for a JSON string, so it passes only if the channel has
    // turned them into numbers.
    const auto command = [](int type, const char *content) {
        return QJsonObject{{"uid", "10001"},
                           {"user_from_id", "10001"},
                           {"userToken", QString::fromLatin1(TeacherToken)},
                           {"plan_id", 7001},
                           {"type", type},
                           {"content", content}};
    };
    m_server->channel().acceptCommand(command(1009, "start"));
    QJsonObject mute = command(1101, "mute");
    mute.insert("user_to_id", "20001");
    mute.insert("user_to_token", "1a2b3");
    m_server->channel().acceptCommand(mute);
    m_server->channel().acceptCommand(command(1100, "close"));
    // Four commands would be too few for this count. The replay is the first frame, then come 1009
    // with a 1008 "start" after it, 1101, and 1100 with a 1008 "close" after it: six in all. That
    // is three commands and two signals the channel adds itself.
    QVERIFY(peer.waitTexts(6));

    QStringList seen;
    for (const QJsonObject &m : peer.messages())
        seen << QStringLiteral("%1:%2:%3:%4")
                    .arg(m.value("uf").toInt())
                    .arg(m.value("ct").toInt())
                    .arg(m.value("c").toString())
                    .arg(m.value("ut").toInt());
    QCOMPARE(seen,
             (QStringList{"10001:1009:start:0", "0:1008:start:0", "10001:1101:mute:20001", "10001:1100:close:0",
                          "0:1008:close:0"}));
    // The added signals come from sender 0, who has no token to show.
    QCOMPARE(peer.messages().at(1).value("uff").toString(), QString());
}

void TestDevChannelServer::presenceOfConnections()
{
    // Switched on before anybody connects. Without it, opening a plan brings just the replay, as
    // the other tests expect.
    m_server->channel().setAnnouncePresence(true);
    Peer teacher(m_server->wsPort());
    QVERIFY(teacher.waitConnected());
    teacher.open(7001);
    // The replay and the teacher's own "online": whoever opens the plan is told of their own
    // arrival too.
    QVERIFY(teacher.waitTexts(2));
    QCOMPARE(teacher.messages().value(0).value("c").toString(), QStringLiteral("online"));
    QCOMPARE(teacher.messages().value(0).value("uff").toString(), QStringLiteral("7a3f9"));

    // Held by pointer so that the connection can be ended in the middle of the test.
    auto student = std::make_unique<Peer>(m_server->wsPort());
    QVERIFY(student->waitConnected());
    student->open(7001, 20001, "1a2b3");
    QVERIFY(teacher.waitTexts(3));
    // Destroying the peer closes its socket without any message of farewell. The channel has to
    // name the leaver from the opening request, here 20001.
    student.reset();
    QVERIFY(teacher.waitTexts(4));
    const QJsonObject offline = teacher.messages().last();
    QCOMPARE(offline.value("ct").toInt(), 1006);
    QCOMPARE(offline.value("c").toString(), QStringLiteral("offline"));
    QCOMPARE(offline.value("uf").toInt(), 20001);
}

void TestDevChannelServer::dropAndHandshakes()
{
    DevChannelServer &channel = m_server->channel();
    Peer peer(m_server->wsPort());
    QVERIFY(peer.waitConnected());
    peer.open(7001);
    QVERIFY(peer.waitTexts(1));
    QSignalSpy closed(&peer.socket, &QWebSocket::disconnected);
    channel.dropConnections(7001);
    // wait() looks for the next signal and fails if it has already come, so the count is checked
    // as well.
    QVERIFY(closed.wait(5000) || closed.size() == 1);
    QTRY_COMPARE(channel.openConnectionCount(), 0);

    channel.setHandshake(DevChannelServer::Handshake::Refuse);
    // Refused attempts are counted too, which lets the test see that the server really met this
    // one.
    const int before = channel.handshakeCount();
    Peer refused(m_server->wsPort());
    QTRY_COMPARE(channel.handshakeCount(), before + 1);
    QTRY_COMPARE(refused.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(channel.openConnectionCount(), 0);

    channel.setHandshake(DevChannelServer::Handshake::Hold);
    Peer held(m_server->wsPort());
    QTest::qWait(300);
    QVERIFY(held.socket.state() != QAbstractSocket::ConnectedState);
    // An attempt on hold is not in the count yet.
    QCOMPARE(channel.handshakeCount(), before + 1);
    // The change must release the attempt already on hold: `held` connects without opening its
    // socket again.
    channel.setHandshake(DevChannelServer::Handshake::Accept);
    QVERIFY(held.waitConnected());
}

void TestDevChannelServer::outageBreaksAndComesBack()
{
    // A simulated class keeps talking while the network is away; a teacher
    // coming back finds what was said in the plan's history.
    QVERIFY(startSimulatedClass());
    QVERIFY(m_teacher->waitTexts(1));
    // Noted before the outage because the server has to come back on the same port, where clients
    // will look for it.
    const quint16 httpPort = m_server->httpPort();
    QSignalSpy closed(&m_teacher->socket, &QWebSocket::disconnected);
    const int before = m_server->channel().history(7001).messages().size();

    // The outage ends by itself; nothing below starts the server again.
    m_server->interrupt(400);
    QVERIFY(m_server->isInterrupted());
    QVERIFY(closed.wait(5000) || closed.size() == 1);
    Peer refused(m_server->wsPort());
    QTRY_COMPARE(refused.socket.state(), QAbstractSocket::UnconnectedState);
    QTcpSocket http;
    http.connectToHost(QHostAddress::LocalHost, httpPort);
    QVERIFY(!http.waitForConnected(1000));

    QTRY_VERIFY_WITH_TIMEOUT(!m_server->isInterrupted(), 5000);
    QCOMPARE(m_server->httpPort(), httpPort);
    http.connectToHost(QHostAddress::LocalHost, httpPort);
    QVERIFY(http.waitForConnected(5000));
    // More messages than before the outage, though the teacher was cut off: the history and the
    // simulation outlive the broken connections.
    QTRY_VERIFY(m_server->channel().history(7001).messages().size() > before);
    Peer back(m_server->wsPort());
    QVERIFY(back.waitConnected());
    back.open(7001);
    QVERIFY(back.waitTexts(1));
}

void TestDevChannelServer::simulationRepeatsWithItsSeed()
{
    DevServer::Options options;
    options.simulateStudents = true;
    options.simulationSeed = 42;
    options.simulationTimeScale = 0.002;
    QStringList runs[2];
    for (QStringList &run : runs) {
        // A new server for each run, so both start with an empty history and the seed is what they
        // have in common.
        std::unique_ptr<DevServer> server = startServer(options);
        Peer teacher(server->wsPort());
        QVERIFY(teacher.waitConnected());
        teacher.open(7001);
        QVERIFY(teacher.waitTexts(1));
        QVERIFY(server->simulatedClass(7001));
        QCOMPARE(server->simulatedClass(7001)->studentCount(), 6);
        QTRY_VERIFY_WITH_TIMEOUT(server->channel().history(7001).messages().size() >= 60, 20000);
        // Cut to 60 lines because how many more have been made by now depends on the speed of the
        // machine.
        run = played(server->channel().history(7001)).mid(0, 60);
    }
    QCOMPARE(runs[0], runs[1]);
    // Everybody came online, some chatted and raised hands.
    for (const char *uid : {"20001", "20002", "20003", "20004", "20005", "20006"})
        QVERIFY2(runs[0].contains(QStringLiteral("%1 1006 online").arg(uid)), uid);
    QVERIFY(runs[0].filter(" 1 ").size() > 0);
    QVERIFY(runs[0].filter(" 1002 ask").size() > 0);
}

void TestDevChannelServer::simulatedStudentsReact()
{
    QVERIFY(startSimulatedClass());
    DevChannelServer &channel = m_server->channel();
    // Counts messages with this code from anyone but the teacher, whose own signals must not pass
    // for a reaction.
    const auto countOf = [&channel](int code) {
        int n = 0;
        for (const QJsonObject &m : channel.history(7001).messages())
            n += m.value("ct").toInt() == code && m.value("uf").toInt() != 10001;
        return n;
    };
    // Students who are not online yet cannot react, so six arrivals are awaited first.
    QTRY_VERIFY_WITH_TIMEOUT(countOf(1006) >= 6, 10000);

    // The packet is entered in the server's data first, and the signal then carries its id.
    const int redPacket = m_server->data().addRedPacket(7001, 30, 3)->id;
    const QByteArray token = TeacherToken;
    channel.acceptMessage(envelope(7001, 10001, token, "signal", 1500,
                                   QStringLiteral("{\"redPacketId\":%1, \"points\":30, \"count\":3}").arg(redPacket)));
    channel.acceptMessage(envelope(7001, 10001, token, "signal", 1800, "start"));
    channel.acceptMessage(envelope(7001, 10001, token, "signal", 1016, R"({"id":"3001","qType":11,"right":"A"})"));
    // One reaction for each signal: 1502 to the red packet of 1500, 1801 to 1800 and 1018 to the
    // question of 1016.
    QTRY_VERIFY_WITH_TIMEOUT(countOf(1502) >= 1 && countOf(1801) >= 1 && countOf(1018) >= 1, 10000);
    // Never more shares than the packet holds.
    QTRY_VERIFY_WITH_TIMEOUT(countOf(1502) <= 3, 1000);
    for (const QJsonObject &m : channel.history(7001).messages()) {
        if (m.value("ct").toInt() == 1018) {
            // The content is JSON inside a JSON string, so it is parsed a second time. An answer
            // has to repeat the question's id and type.
            const QJsonObject answer = QJsonDocument::fromJson(m.value("c").toString().toUtf8()).object();
            QCOMPARE(answer.value("id").toString(), QStringLiteral("3001"));
            QCOMPARE(answer.value("qType").toInt(), 11);
        }
    }
}

void TestDevChannelServer::wrongChoiceAnswersAreWellFormed()
{
    // A wrong answer names each option once, in order, and is never the right one.
    QRandomGenerator random(7);
    // The right letters come with an encoded comma: "A%2CC" stands for A and C.
    for (const QString &right : {QStringLiteral("A"), QStringLiteral("A%2CC"), QStringLiteral("B%2CD")}) {
        const QJsonObject question{{"qType", 11}, {"right", right}, {"answer", QJsonArray{"A", "B", "C", "D"}}};
        // Many draws, since a single random answer could be well formed by luck.
        for (int i = 0; i < 200; ++i) {
            const QStringList letters = DevQuizAnswers::answerFor(question, false, random).split(',');
            QStringList ordered = letters;
            ordered.sort();
            ordered.removeDuplicates();
            // Sorting and removing duplicates changes nothing in a good answer. "C,A" would become
            // "A,C" and "A,A" would become "A", and either would fail here.
            QCOMPARE(letters, ordered);
            QVERIFY(letters.join(',') != DevQuizAnswers::rightAnswer(question));
        }
    }
}

namespace {
// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList printedLines;
void keepPrinted(QtMsgType, const QMessageLogContext &, const QString &text)
{
    printedLines << text;
}
} // namespace

void TestDevChannelServer::printedMessagesKeepTheirContent()
{
    DevServer::Options options;
    options.verbosity = 1;
    m_server = startServer(options);
    // Cleared after the server has started, so what it prints at its start is not kept.
    printedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepPrinted);
    // The content has "%2" in it on purpose. If it were put into a line by one arg() call and
    // followed by another, the second call would take that "%2" for a place marker and spoil the
    // text.
    m_server->channel().acceptMessage(envelope(7001, 10001, TeacherToken, "signal", 1017, R"({"answer":"A%2CC"})"));
    // Put back before the check, so that a failure is reported in the usual way.
    qInstallMessageHandler(previous);
    QVERIFY2(printedLines.filter(R"(plan 7001: signal 1017 "{"answer":"A%2CC"}" from 10001)").size() == 1,
             qPrintable(printedLines.join('\n')));
}

void TestDevChannelServer::simulatedStudentsObeyTheClass()
{
    QVERIFY(startSimulatedClass());
    DevChannelServer &channel = m_server->channel();
    // What the students said since `first`: "uid code content".
    const auto studentLines = [&channel](int first) {
        // `first` is an index into the whole history, as given by now(). Lines from the teacher,
        // 10001, and from the channel itself, 0, are left out.
        QStringList lines;
        for (const QString &line : played(channel.history(7001)).mid(first)) {
            if (!line.startsWith(QStringLiteral("10001 ")) && !line.startsWith(QStringLiteral("0 ")))
                lines << line;
        }
        return lines;
    };
    const auto now = [&channel] { return channel.history(7001).messages().size(); };
    // A class-wide command as the client posts it over HTTP.
    const auto command = [&channel](int type, const QString &content) {
        // The recipient fields are there but empty, which addresses the whole class.
        channel.acceptCommand(QJsonObject{{"plan_id", 7001},
                                          {"user_from_id", "10001"},
                                          {"userToken", QString::fromLatin1(TeacherToken)},
                                          {"type", type},
                                          {"content", content},
                                          {"user_to_id", ""},
                                          {"user_to_token", ""}});
    };
    // To every student: some are always online.
    const auto giveTheFloor = [&channel] {
        for (int uid = 20001; uid <= 20006; ++uid) {
            QJsonObject message = envelope(7001, 10001, TeacherToken, "signal", 1004, "agree");
            message.insert("user_to_id", uid);
            channel.acceptMessage(message);
        }
    };
    DevSimulatedClass *simulation = nullptr;
    // The class is null until the teacher's opening request has been handled, so it is fetched
    // again at each try. The six arrivals make sure that there is somebody to obey.
    QTRY_VERIFY_WITH_TIMEOUT(
        (simulation = m_server->simulatedClass(7001)) && studentLines(0).filter(" 1006 online").size() >= 6, 10000);
    // A simulated second takes 2 ms: 600 ms let every student act many times.
    const int span = 600;

    command(1004, "disable_all");
    // Checked without waiting: the command has to lower the raised hands before acceptCommand()
    // returns.
    QCOMPARE(simulation->handsUp(), 0);
    // Taken after the command, so hands raised before it do not count.
    int mark = now();
    QTest::qWait(span);
    QVERIFY(studentLines(mark).filter(" 1002 ask").isEmpty());
    // They still chat, so the missing hands are due to the ban and not to an idle class.
    QVERIFY(!studentLines(mark).filter(" 1 ").isEmpty());
    command(1004, "enable_all");
    mark = now();
    QTRY_VERIFY_WITH_TIMEOUT(!studentLines(mark).filter(" 1002 ask").isEmpty(), 5000);

    command(1010, "notalk");
    mark = now();
    QTest::qWait(span);
    // The pattern ties the code to the place right after the sender, so a " 1 " within a text or
    // another signal cannot match.
    QVERIFY2(studentLines(mark).filter(QRegularExpression("^\\d+ 1 ")).isEmpty(),
             qPrintable(studentLines(mark).join('\n')));
    // Replies only: an answer when given the floor, no chatter.
    command(1010, "reply");
    mark = now();
    giveTheFloor();
    QTest::qWait(span);
    const QStringList replies = studentLines(mark).filter(QRegularExpression("^\\d+ 1 "));
    QVERIFY(!replies.isEmpty());
    for (const QString &line : replies)
        QVERIFY2(line.contains(QStringLiteral("我来回答")), qPrintable(line));
    // Lifts the limit on chat before the next part.
    command(1010, "normal");

    // End all speaking: nobody keeps the floor.
    giveTheFloor();
    // Somebody must hold the floor first, or the 0 after the command would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(simulation->speaking() >= 1, 2000);
    command(1104, "finishAll");
    QCOMPARE(simulation->speaking(), 0);

    // The end of the class: everybody leaves and stays away until it starts again.
    command(1100, "close");
    mark = now();
    // Counted over the whole history: six arrivals and six departures give 0, and so do seven of
    // each. Everyone who came has then left again.
    QTRY_VERIFY_WITH_TIMEOUT(
        simulation->handsUp() == 0
            && studentLines(0).filter(" 1006 online").size() - studentLines(0).filter(" 1006 offline").size() == 0,
        5000);
    // Moved past the departures, which would otherwise break the silence expected next.
    mark = now();
    QTest::qWait(span);
    QVERIFY2(studentLines(mark).isEmpty(), qPrintable(studentLines(mark).join('\n')));
    command(1009, "start");
    // Every student comes back (and, on a slow machine, may already come and
    // go again before we look).
    const auto cameBack = [&] {
        // A set, because a student who comes back twice must count once. The sender is the part
        // before the first space: "20003 1006 online" gives "20003".
        QSet<QString> uids;
        for (const QString &line : studentLines(mark).filter(" 1006 online"))
            uids.insert(line.section(QLatin1Char(' '), 0, 0));
        return uids.size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(cameBack(), 6, 5000);
}

// clang-format off
void TestDevChannelServer::simulatedStudentsAnswerTheTeacher_data()
{
    // Three lines are sent in each row. In "reply" mode the two to the class bring one answer each
    // and the private one brings none, so 2 are expected; "notalk" allows none.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("answers");
    // Without chatter around them the answers can be counted.
    QTest::newRow("replies only") << "reply" << 2;
    QTest::newRow("no talk") << "notalk" << 0;
}
// clang-format on

void TestDevChannelServer::simulatedStudentsAnswerTheTeacher()
{
    QFETCH(QString, mode);
    QFETCH(int, answers);
    QVERIFY(startSimulatedClass());
    DevChannelServer &channel = m_server->channel();
    const auto studentTexts = [&channel](int first) {
        QStringList lines;
        for (const QJsonObject &m : channel.history(7001).messages().mid(first)) {
            // Texts from ids above 20000, which leaves out the teacher, 10001, and the channel's
            // own sender, 0.
            if (m.value("mt").toString() == "text" && m.value("uf").toInt() > 20000)
                lines << m.value("c").toString();
        }
        return lines;
    };
    QTRY_VERIFY_WITH_TIMEOUT(played(channel.history(7001)).filter(" 1006 online").size() >= 6, 10000);
    channel.acceptCommand(QJsonObject{{"plan_id", 7001},
                                      {"user_from_id", "10001"},
                                      {"userToken", QString::fromLatin1(TeacherToken)},
                                      {"type", 1010},
                                      {"content", mode}});
    // Taken after the mode is set, so chat from before it is not counted among the answers.
    const int mark = channel.history(7001).messages().size();
    // Two lines to the class, one answer each; a line to one student is not for the class.
    channel.acceptMessage(envelope(7001, 10001, TeacherToken, "text", 1, QStringLiteral("谁知道答案？")));
    channel.acceptMessage(envelope(7001, 10001, TeacherToken, "text", 1, QStringLiteral("再想一想")));
    QJsonObject toOne = envelope(7001, 10001, TeacherToken, "text", 1, QStringLiteral("悄悄话"));
    // The recipient is what makes this line private and keeps it from being answered by the class.
    toOne.insert("user_to_id", 20001);
    channel.acceptMessage(toOne);
    // A simulated second takes 2 ms: every answer is due well within this.
    QTest::qWait(600);
    const QStringList texts = studentTexts(mark);
    // An exact count: a second answer to one line is as wrong as a missing one.
    QCOMPARE(texts.size(), answers);
    for (const QString &text : texts)
        QVERIFY2(!text.isEmpty() && !text.contains(QStringLiteral("我来回答")), qPrintable(text));
}

void TestDevChannelServer::simulatedClassStartsFromItsHistory()
{
    // Hands forbidden before anybody opened the plan's channel.
    DevServer::Options options;
    options.simulateStudents = true;
    options.simulationTimeScale = 0.002;
    m_server = startServer(options);
    DevChannelServer &channel = m_server->channel();
    // Goes into the plan's history while no class is there to hear it. The class made by the
    // opening request has to learn the ban from that history.
    channel.acceptCommand(QJsonObject{{"plan_id", 7001},
                                      {"user_from_id", "10001"},
                                      {"userToken", QString::fromLatin1(TeacherToken)},
                                      {"type", 1004},
                                      {"content", "disable_all"}});
    // Shows that a command alone does not create the class.
    QVERIFY(!m_server->simulatedClass(7001));
    Peer teacher(m_server->wsPort());
    QVERIFY(teacher.waitConnected());
    teacher.open(7001);
    QTRY_VERIFY_WITH_TIMEOUT(played(channel.history(7001)).filter(" 1006 online").size() >= 6, 10000);
    // Long enough for every student to act many times.
    QTest::qWait(600);
    // Searched from the very beginning, since not even the first student to arrive may raise a
    // hand.
    const QStringList lines = played(channel.history(7001));
    QVERIFY2(lines.filter(" 1002 ask").isEmpty(), qPrintable(lines.join('\n')));
    // The students did chat, so they had their chances to act.
    QVERIFY(!lines.filter(QRegularExpression("^2000\\d 1 ")).isEmpty());
}

QTEST_GUILESS_MAIN(TestDevChannelServer)
#include "tst_devchannelserver.moc"
