// The steps at the beginning and the end of the lesson.
#include "lessonscenario.h"

#include "classroomplaces.h"
#include "testsupport.h"

#include <QtTest>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <numeric>

void LessonScenario::initTestCase()
{
    RETURN_IF_FAILED(startServer(classSize() > 0
                                     ? QStringList{"--commands", "--class-size", QString::number(classSize())}
                                     : QStringList{"--commands"}));
    startClient();
}

void LessonScenario::init()
{
    // An earlier step that fails leaves its screenshot under this step's name.
    if (!m_broken && !m_steps.playEarlier(this))
        cleanup();
}

void LessonScenario::cleanup()
{
    m_steps.played();
    if (QTest::currentTestFailed()) {
        screenshot(QStringLiteral("FAILED-%1").arg(QString::fromLatin1(QTest::currentTestFunction())));
        m_broken = true;
    }
}

void LessonScenario::cleanupTestCase()
{
    stopPrograms();
}

void LessonScenario::wrongPasswordIsRefused()
{
    xdotool({"windowfocus", m_loginWindow});
    screenshot(QStringLiteral("01-signin"));
    // The user name box holds the focus first; then the password.
    key(QStringLiteral("ctrl+a"));
    typeText(QStringLiteral("teacher"));
    key(QStringLiteral("Tab"));
    typeText(QStringLiteral("wrong-pass"));
    const int before = serverOutput().size();
    key(QStringLiteral("Return"));
    QVERIFY2(serverSaw(before, QStringLiteral("POST login -> code 1001"), 1, 15000),
             "the server did not refuse a wrong password");
    QVERIFY2(!serverOutput().contains(QLatin1String("wrong-pass")), "the server log shows the password");
    QVERIFY2(!clientLog().contains(QLatin1String("wrong-pass")), "the client's log shows the password");
    QTest::qWait(1000);
    screenshot(QStringLiteral("02-refused"));
    QVERIFY2(!findWindow(Scenario::ClientTitle, Scenario::SignInSize).isEmpty(),
             "the sign-in dialog went away after a wrong password");
}

void LessonScenario::teacherSignsIn()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    RETURN_IF_FAILED(signIn());
    QTest::qWait(1500);
    screenshot(QStringLiteral("03-main"));
}

void LessonScenario::teacherEntersTodaysClass()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    RETURN_IF_FAILED(enterTodaysClass());
    QTest::qWait(1500);
    screenshot(QStringLiteral("04-class"));
}

void LessonScenario::teacherStartsTheClass()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    RETURN_IF_FAILED(startClass());
    QTest::qWait(1500);
    screenshot(QStringLiteral("05-started"));

    // The teacher's tile shows moving video: two grabs of it a second apart differ.
    const QRect tile = ClassroomPlaces::TeacherTile.translated(windowGeometry(m_mainWindow).topLeft());
    const QImage first = grabArea(tile);
    QTest::qWait(1000);
    const QImage second = grabArea(tile);
    QVERIFY2(!first.isNull() && first != second, "the teacher's video tile stands still");
}

QSet<QString> LessonScenario::studentsOnline(int until)
{
    // Replays the presence signals the server printed up to `until`.
    QSet<QString> online;
    const QRegularExpression presence(QStringLiteral("signal 1006 \"(online|offline)\" from (\\d+)"));
    for (auto it = presence.globalMatch(serverOutput().left(until)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1) == QLatin1String("online"))
            online.insert(match.captured(2));
        else
            online.remove(match.captured(2));
    }
    online.remove(QStringLiteral("10001")); // the teacher
    return online;
}

QString LessonScenario::runName()
{
    return classSize() > 0 ? QStringLiteral("lessonscenario%1").arg(classSize()) : QStringLiteral("lessonscenario");
}

LessonScenario::Footprint LessonScenario::footprint(qint64 pid, int seconds)
{
    // bench/measure-footprint.sh samples the CPU over the interval and reads
    // the memory at its end. The event loop turns meanwhile, so the server's
    // output is read and the server never waits on a full pipe.
    QProcess measure;
    measure.start(QStringLiteral("bash"),
                  {QStringLiteral(ORBEL_MEASURE_FOOTPRINT), QStringLiteral("--seconds"), QString::number(seconds),
                   QString::number(pid)});
    waitFor([&] { return measure.state() == QProcess::NotRunning; }, (seconds + 10) * 1000);
    Footprint result;
    const QList<QByteArray> lines = measure.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const int equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const double value = line.mid(equals + 1).toDouble();
        if (key == "cpu_percent")
            result.cpuPercent = value;
        else if (key == "rss_kib")
            result.rssMiB = value / 1024.0;
        else if (key == "pss_kib")
            result.pssMiB = value / 1024.0;
        else if (key == "uss_kib")
            result.privateMiB = value / 1024.0;
    }
    return result;
}

void LessonScenario::largeClassRunsIdle()
{
    if (classSize() < 100)
        QSKIP("measured with a large class only");
    if (m_broken)
        QSKIP("an earlier step failed");
    // The whole class comes online; then nobody touches anything.
    const QRegularExpression online(QStringLiteral("signal 1006 \"online\" from (\\d+)"));
    QSet<QString> students;
    QVERIFY2(waitFor(
                 [&] {
                     for (auto it = online.globalMatch(serverOutput()); it.hasNext();)
                         students.insert(it.next().captured(1));
                     students.remove(QStringLiteral("10001"));
                     return students.size() >= classSize();
                 },
                 120000, 1000),
             qPrintable(QStringLiteral("the large class did not come online: %1 students").arg(students.size())));
    QTest::qWait(10000);
    screenshot(QStringLiteral("05b-large-class"));
    const Footprint client = footprint(m_client.processId(), 10);

    // The yardstick: a minimal Qt Widgets program showing one dialog, under
    // the same X server, measured the same way.
    QProcess baseline;
    baseline.start(TestSupport::programFolder() + QStringLiteral("/startupbaseline"), {QStringLiteral("baseline")});
    QVERIFY2(baseline.waitForStarted(), "the minimal Qt program did not start");
    QTest::qWait(3000);
    const Footprint minimal = footprint(baseline.processId(), 2);
    baseline.kill();
    baseline.waitForFinished(5000);

    const QString report =
        QStringLiteral(
            "class of %1 students, idle: client CPU %2% of one core; memory RSS %3 MiB, PSS %4 MiB, private %5 MiB; "
            "minimal Qt program RSS %6 MiB, PSS %7 MiB, private %8 MiB; ratio RSS %9x, PSS %10x")
            .arg(classSize())
            .arg(client.cpuPercent, 0, 'f', 1)
            .arg(client.rssMiB, 0, 'f', 1)
            .arg(client.pssMiB, 0, 'f', 1)
            .arg(client.privateMiB, 0, 'f', 1)
            .arg(minimal.rssMiB, 0, 'f', 1)
            .arg(minimal.pssMiB, 0, 'f', 1)
            .arg(minimal.privateMiB, 0, 'f', 1)
            .arg(client.rssMiB / minimal.rssMiB, 0, 'f', 2)
            .arg(client.pssMiB / minimal.pssMiB, 0, 'f', 2);
    qInfo().noquote() << report;
    QFile file(TestSupport::outputFolder() + QStringLiteral("/%1-footprint.txt").arg(runName()));
    if (file.open(QIODevice::WriteOnly))
        file.write(report.toUtf8() + '\n');
    // The goal is under 10% of a core with an optimised build; this guard,
    // for any build, catches a client that works through an idle class.
    QVERIFY2(client.cpuPercent < 25.0, qPrintable(QStringLiteral("the idle class keeps the client busy: ") + report));
}

void LessonScenario::teacherSendsAChatLine()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    const int before = serverOutput().size();
    // The chat's input box at the bottom right: a line and Enter.
    clickIn(m_mainWindow, ClassroomPlaces::ChatInput);
    typeText(QStringLiteral("hello class 42"));
    key(QStringLiteral("Return"));
    QVERIFY2(serverSaw(before, QStringLiteral("hello class 42"), 1, 15000), "the chat line did not reach the server");
    QTest::qWait(500);
    screenshot(QStringLiteral("06-chat"));
}

void LessonScenario::teacherEndsTheClass()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    // Snapwell runs beside the classroom; it must go when the client goes.
    QVERIFY2(!noteHelpers().isEmpty(), "Snapwell is not running beside the classroom");

    const int before = serverMark();
    RETURN_IF_FAILED(endClass());
    // The students online at the end leave the ended class.
    const QSet<QString> present = studentsOnline(before);
    QVERIFY2(!present.isEmpty(), "nobody was in the class at its end");
    QSet<QString> left;
    const QRegularExpression offline(QStringLiteral("signal 1006 \"offline\" from (\\d+)"));
    QVERIFY2(waitFor(
                 [&] {
                     for (auto it = offline.globalMatch(serverOutput().mid(before)); it.hasNext();)
                         left.insert(it.next().captured(1));
                     return left.contains(present);
                 },
                 30000, 500),
             qPrintable(QStringLiteral("%1 of the %2 students online stayed in the ended class")
                            .arg((present - left).size())
                            .arg(present.size())));
    QTest::qWait(500);
    screenshot(QStringLiteral("43-ended"));
}

void LessonScenario::serverOutageLosesNothing()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    const int before = serverMark();
    const QString logBefore = clientLog();
    m_server.write("outage 8000\n");
    QVERIFY2(serverSaw(before, QStringLiteral("devserver: network down"), 1, 5000), "the server did not go away");
    // The classroom tells the teacher the chat is gone, and that it is back.
    const QString gone = QStringLiteral("AddMessage msg: 聊天连接已断开");
    const QString restored = QStringLiteral("AddMessage msg: 聊天连接已恢复");
    QVERIFY2(waitFor([&] { return clientLog().count(gone) > logBefore.count(gone); }, 10000),
             "the chat did not say its connection was lost");
    QTest::qWait(1000);
    screenshot(QStringLiteral("40-outage"));
    QVERIFY2(serverSaw(before, QStringLiteral("devserver: network back"), 1, 20000), "the server did not come back");
    const int back = serverOutput().indexOf(QLatin1String("devserver: network back"), before);
    QVERIFY2(serverSaw(back, QStringLiteral("user 10001 opens plan 7002"), 1, 30000),
             "the classroom did not open its channel again");
    QVERIFY2(waitFor([&] { return clientLog().count(restored) > logBefore.count(restored); }, 15000),
             "the chat did not say its connection was back");

    // What the students said while the teacher was away reaches the chat. The
    // window starts where the network went: a line said just before may have
    // reached the chat before the log was first read.
    const int down = serverOutput().indexOf(QLatin1String("devserver: network down"), before);
    const QString away = serverOutput().mid(down, back - down);
    const QRegularExpression studentLine(QStringLiteral("plan 7002: text 1 \"([^\"]*)\" from (?!10001\\b)\\d+"));
    QHash<QString, int> said;
    for (auto it = studentLine.globalMatch(away); it.hasNext();)
        ++said[it.next().captured(1)];
    for (auto it = said.cbegin(); it != said.cend(); ++it) {
        const QString shown = QStringLiteral("AddMessage msg: ") + it.key();
        QVERIFY2(
            waitFor([&] { return clientLog().count(shown) - logBefore.count(shown) >= it.value(); }, 15000),
            qPrintable(
                QStringLiteral("\"%1\", said while the teacher was away, is missing from the chat").arg(it.key())));
    }
    qInfo("%d student lines were said during the outage", int(std::accumulate(said.cbegin(), said.cend(), 0)));

    // The class goes on: the clock runs and a chat line gets through.
    const int again = serverMark();
    clickIn(m_mainWindow, ClassroomPlaces::ChatInput);
    typeText(QStringLiteral("back again 7"));
    key(QStringLiteral("Return"));
    QVERIFY2(serverSaw(again, QStringLiteral("back again 7"), 1, 15000),
             "a chat line after the outage did not reach the server");
    QVERIFY2(!serverOutput().mid(before).contains(QLatin1String("signal 1100 \"close\"")),
             "the outage ended the class");
    QTest::qWait(1000);
    screenshot(QStringLiteral("41-back"));
}

void LessonScenario::teacherLeavesTheClass()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    RETURN_IF_FAILED(leaveClass());
    QTest::qWait(1500);
    screenshot(QStringLiteral("44-calendar"));
}

void LessonScenario::teacherSignsOut()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    RETURN_IF_FAILED(signOut());
    QTest::qWait(1000);
    screenshot(QStringLiteral("46-signed-out"));
}

void LessonScenario::programClosesWithoutOrphans()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    QVERIFY(m_relaunchedPid > 0);
    QProcess::execute(QStringLiteral("kill"), {QString::number(m_relaunchedPid)});
    QVERIFY2(waitFor([&] { return processGone(m_relaunchedPid); }, 15000), "the client did not exit");
    expectHelpersGone(10000);
}

int main(int argc, char *argv[])
{
    // A step run alone plays the lesson before it inside its own init(), up
    // to a whole lesson: past Qt Test's five minutes per function, which
    // would end the run with a fatal timeout. CTest's timeout still bounds it.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(15 * 60 * 1000));
    QTEST_MAIN_IMPL(LessonScenario)
}
