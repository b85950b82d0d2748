// A praise from random pick or the buzzer shows its chat line at once, and
// its echo from the server adds none. A praise whose echo never comes
// (nothing was sent, or it was lost with the connection) hides no line of
// a later praise of the same student: one praise, one line.

#include "liveclass.h"

#include "activities/studentpraise.h"
#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzsignalcode.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int Wait = 15000;
constexpr int Praised = 20001;

// The praise lines the chat was given.
int praiseLines(const QSignalSpy &lines)
{
    int count = 0;
    for (const QList<QVariant> &line : lines)
        count += line.first().value<MessageRecord>().text.endsWith(QStringLiteral("获得点赞"));
    return count;
}

int goodCount()
{
    return TzWebsocketMode::instance()->GetStudentRecord(Praised).goodCount;
}

} // namespace

class TestStudentPraise : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;
    LiveClass m_class{m_server};
    TzWebsocketMode *m_mode = TzWebsocketMode::instance();

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orbel.service.*.debug=false"));
        qRegisterMetaType<MessageRecord>();
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
    }

    // No class is entered: the praise goes nowhere, and the echo of the
    // hover menu's praise that follows shows its line.
    void aPraiseNotSentHidesNoLaterLine()
    {
        QVERIFY(!TzGlobalValue::HasWebsocketClient());
        QJsonArray students;
        for (const QJsonValue &student : m_server.data().classById(301).value("students").toArray())
            students.append(student);
        m_mode->LoadStudentsData(students);
        m_mode->OnFirstReceive();
        QSignalSpy lines(m_mode, &TzWebsocketMode::systemTextMsg);

        PraiseStudent(Praised);
        QCOMPARE(praiseLines(lines), 1);
        const QJsonObject echo{{"mt", "good"},
                               {"sg", 1},
                               {"ct", TzSignal::ThumbUp},
                               {"c", "1"},
                               {"uf", LiveClass::TeacherUid},
                               {"uff", GetUserDataToken().left(5)},
                               {"ut", Praised}};
        m_mode->OnReceiveGoodMsg(QJsonArray{echo});
        QCOMPARE(praiseLines(lines), 2);
    }

    // In class, the praise goes into a connection the server has just
    // dropped; the hover menu's praise after the reconnect shows its line.
    void aPraiseLostWithItsConnectionHidesNoLaterLine()
    {
        QVERIFY(m_class.start(0));
        // Reconnect at once.
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("WebsocketReconnectTime"), QStringLiteral("0"));
        DevChannelServer &channel = m_server.channel();
        // Its echo comes after the opening answer: the channel is open.
        QVERIFY(TzHttpFnc::instance()->SendThumbUpMessage(Praised));
        QTRY_COMPARE_WITH_TIMEOUT(goodCount(), 1, Wait);

        QSignalSpy lines(m_mode, &TzWebsocketMode::systemTextMsg);
        QSignalSpy disconnected(m_class.client(), &TzWebsocketClient::disconnected);
        QSignalSpy answered(m_class.client(), &TzWebsocketClient::openingAnswered);
        channel.setHandshake(DevChannelServer::Handshake::Hold);
        channel.dropConnections(m_class.planId());
        PraiseStudent(Praised);
        QCOMPARE(praiseLines(lines), 1);
        QVERIFY(disconnected.wait(Wait));
        channel.setHandshake(DevChannelServer::Handshake::Accept);
        QVERIFY(answered.wait(Wait));

        QVERIFY(TzHttpFnc::instance()->SendThumbUpMessage(Praised));
        QTRY_COMPARE_WITH_TIMEOUT(goodCount(), 2, Wait);
        // The server took two praises: the one given into the dropped connection was lost.
        QCOMPARE(m_class.teacherSignals(TzSignal::ThumbUp).size(), 2);
        QCOMPARE(praiseLines(lines), 2);
    }

    void cleanupTestCase()
    {
        m_class.leave();
        TzHttpFnc::OnAppAboutToQuit();
    }
};

QTEST_MAIN(TestStudentPraise)
#include "tst_studentpraise.moc"
