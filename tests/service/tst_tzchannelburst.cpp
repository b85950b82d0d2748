#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"

#include <QLoggingCategory>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

const int Plan = 7001;
const int Students = 1000;
const int Lines = 10000;

int uidOf(int student)
{
    return 100000 + student;
}

// Five hexadecimal digits, spread like real tokens, then the rest of the token.
int tokenNumberOf(int student)
{
    return 0x10000 + (student * 7919) % 0xeffff;
}

QString tokenOf(int student)
{
    return QString::asprintf("%05x", tokenNumberOf(student)) + QStringLiteral("0123456789abcdef0123456789a");
}

QJsonObject envelope(int student, const QString &kind, int type, const QString &content)
{
    return {{"plan_id", Plan},
            {"user_from_id", uidOf(student)},
            {"user_from_token", tokenOf(student)},
            {"message_type", kind},
            {"type", type},
            {"content", content}};
}

} // namespace

// A class of a thousand students coming online and ten thousand chat lines,
// through the stand-in server: the roster and the chat come out exact.
class TestTzChannelBurst : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void thousandStudentsTenThousandLines();
    void cleanupTestCase();

private:
    DevServerFixture m_server;
};

void TestTzChannelBurst::initTestCase()
{
    // Every message is logged several times over; not here.
    QLoggingCategory::setFilterRules(QStringLiteral("orbel.service.*.debug=false\norbel.service.*.warning=false"));
    QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
    m_server.signInClient();
    TzGlobalValue::SetUserType(4);
    TzGlobalValue::SetPlanId(Plan);
}

void TestTzChannelBurst::thousandStudentsTenThousandLines()
{
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    QJsonArray roster;
    for (int i = 0; i < Students; ++i)
        roster.append(
            QJsonObject{{"uid", QString::number(uidOf(i))}, {"name", QStringLiteral("学生%1").arg(i)}, {"groupId", 1}});
    mode->LoadStudentsData(roster);
    mode->setClassBeginFlagManual(true);

    auto *client = new TzWebsocketClient(GetWebSocketUrl(), 10001, GetUserDataToken(), Plan);
    TzGlobalValue::SetWebsocketClient(client);
    mode->ConnectWebsocketClient(client);
    QList<int> batchSizes;
    QVector<MessageRecord> texts, system;
    connect(client, &TzWebsocketClient::rcvTextMsg, this, [&](const QVector<MessageRecord> &batch) {
        batchSizes << batch.size();
        for (const MessageRecord &line : batch)
            (line.kind == MessageRecord::System ? system : texts) << line;
    });
    QSignalSpy first(client, &TzWebsocketClient::firstReceive);
    client->ReLoad();
    QVERIFY(first.wait(10000));

    // Everybody comes online, a hundred to a frame; then the chat, in frames
    // of every size from one line to a hundred and twenty.
    DevChannelServer &channel = m_server.channel();

    for (int i = 0; i < Students; i += 100) {
        QList<QJsonObject> online;
        for (int j = i; j < i + 100; ++j)
            online << envelope(j, "signal", 1006, "online");
        channel.acceptMessages(Plan, online);
    }
    for (int line = 0, size = 1; line < Lines; size = size % 120 + 1) {
        QList<QJsonObject> frame;
        for (int end = qMin(Lines, line + size); line < end; ++line)
            frame << envelope(line % Students, "text", 1, QStringLiteral("line %1").arg(line + 1));
        channel.acceptMessages(Plan, frame);
    }
    QTRY_COMPARE_WITH_TIMEOUT(texts.size(), Lines, 60000);
    const auto onlineLines = [&system] {
        QSet<QString> lines;
        for (const MessageRecord &line : qAsConst(system)) {
            if (line.text.endsWith(QLatin1String(" online !")))
                lines.insert(line.text);
        }
        return lines.size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(onlineLines(), Students, 10000);

    // The roster: all online, in the order they came, each once.
    QCOMPARE(mode->GetOnlineCount(), Students);
    QCOMPARE(mode->GetOfflineCount(), 0);
    QCOMPARE(mode->GetTouristCount(), 0);
    for (int i = 0; i < Students; ++i)
        QCOMPARE(mode->GetOnlineUidTokenAt(i), UidToken(uidOf(i), tokenNumberOf(i)));
    QCOMPARE(mode->GetOnlineStudents().size(), Students);

    // The chat: every line once, in order.
    for (int i = 0; i < Lines; ++i) {
        QCOMPARE(texts.at(i).sequence, i + 1);
        QCOMPARE(texts.at(i).text, QStringLiteral("line %1").arg(i + 1));
        QCOMPARE(texts.at(i).sender.uid(), uidOf(i % Students));
    }
    // Besides the channel's own lines, one line a student coming online.
    QCOMPARE(system.size(), Students + 2);

    // In batches of at most fifty; a batch fills up before its time runs out.
    int delivered = 0;
    for (int size : qAsConst(batchSizes)) {
        QVERIFY(size >= 1 && size <= TzWebsocketClient::BatchSize);
        delivered += size;
    }
    QCOMPARE(delivered, Lines + system.size());
    QVERIFY(batchSizes.count(TzWebsocketClient::BatchSize) > 0);
    QVERIFY(batchSizes.size() >= delivered / TzWebsocketClient::BatchSize);
}

void TestTzChannelBurst::cleanupTestCase()
{
    TzGlobalValue::SetWebsocketClient(nullptr);
}

QTEST_MAIN(TestTzChannelBurst)
#include "tst_tzchannelburst.moc"
