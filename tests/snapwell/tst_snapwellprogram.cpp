/*
 * Starts the real helper program for each test and talks to it over its local socket, either
 * through CaptureCommandSender or with hand-made bytes. The results are read from the answer, the
 * state and exit code of the process, and the helper's log. The helper accepts commands only once
 * it listens, so init() waits for that. Only one helper can run at a time, so a test that needs
 * another setup must end the current one first.
 */
#include "platform/capturecommand.h"
#include "platform/capturecommandsender.h"

#include "expectnothing.h"
#include "helperfiles.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QtEndian>

#include <memory>

using platform::CaptureCommand;
using platform::CaptureCommandSender;

namespace {

using HelperFiles::frame;
using HelperFiles::header;
using HelperFiles::shareLog;

// What the helper answers to these bytes; "none" when the connection ends
// without an answer, "silent" when it stays open without one.
QString answerTo(const QByteArray &bytes, bool closeAfterwards = false, int waitMs = 4000)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromLatin1(CaptureCommand::serverName()));
    // Has a text of its own, so a helper that is not running cannot pass for one that gives no
    // answer.
    if (!socket.waitForConnected(2000))
        return QStringLiteral("no helper");
    socket.write(bytes);
    socket.waitForBytesWritten(1000);
    // Hangs up without reading, so "none" is certain here; the caller judges this case by the
    // helper's log.
    if (closeAfterwards) {
        socket.disconnectFromServer();
        return QStringLiteral("none");
    }
    QElapsedTimer clock;
    clock.start();
    // Waits in slices of 100 ms until the whole answer is in, the time is up or the helper hangs
    // up. An answer that arrives in pieces is collected as well.
    while (socket.bytesAvailable() < CaptureCommand::AnswerSize && clock.elapsed() < waitMs
           && socket.state() == QLocalSocket::ConnectedState)
        socket.waitForReadyRead(100);
    // Without a full answer, the state of the connection decides: still open is "silent", ended is
    // "none".
    if (socket.bytesAvailable() < CaptureCommand::AnswerSize)
        return socket.state() == QLocalSocket::ConnectedState ? QStringLiteral("silent") : QStringLiteral("none");
    // The answer is a 32-bit number, lowest byte first. Every value other than Done counts as
    // refused.
    const quint32 answer = qFromLittleEndian<quint32>(socket.read(4).constData());
    return answer == CaptureCommand::Done ? QStringLiteral("done") : QStringLiteral("refused");
}

} // namespace

// The real helper program, driven over its command socket.
class TestSnapwellProgram : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QProcess> m_helper;

    // Starts a helper that watches for a program with the given name and hands the process to the
    // caller. It returns without waiting, so the caller has to wait for the start.
    std::unique_ptr<QProcess> startHelper(const QString &watched)
    {
        auto helper = std::make_unique<QProcess>();
        // The environment set below replaces the inherited one, so the new variable is added to a
        // full copy of it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORBEL_WATCHED_CLIENT"), watched);
        helper->setProcessEnvironment(environment);
        helper->setProcessChannelMode(QProcess::ForwardedChannels);
        helper->start(TestSupport::programFolder() + QStringLiteral("/Snapwell"), {QStringLiteral("agora")});
        return helper;
    }

    // The last part of the path, so "/build/tests/tst_a" gives "tst_a". Watching the test itself
    // keeps the helper alive, since that program runs throughout.
    static QString thisProgram() { return QCoreApplication::applicationFilePath().section('/', -1); }

private slots:
    void init()
    {
        m_helper = startHelper(thisProgram());
        QVERIFY(m_helper->waitForStarted(5000));
        // A started process is not yet a listening one; a command sent too early would find no
        // helper.
        QTRY_VERIFY_WITH_TIMEOUT(CaptureCommandSender::isHelperListening(), 10000);
    }

    void cleanup()
    {
        // Ends the helper before its QProcess goes, because destroying a QProcess kills a process
        // that is still running.
        HelperFiles::closeHelper(m_helper.get());
        m_helper.reset();
    }

    // clang-format off
    void malformedCommandsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("close");
        QTest::addColumn<QString>("answer");
        QTest::newRow("bad window id") << frame(1005, "1a2g") << false << "refused";
        QTest::newRow("absent window id") << frame(1005, "") << false << "refused";
        // The header announces 2 bytes but 8 follow.
        QTest::newRow("more bytes than the length") << header(1003, 2) + "12340000" << false << "refused";
        // No payload follows, so the announced length alone must bring the refusal.
        QTest::newRow("length beyond any command") << header(1003, 0x7fffffff) << false << "refused";
        // Four of eight bytes arrive and the connection stays open. The helper has to give up by
        // itself within the 4 s that answerTo() waits.
        QTest::newRow("fewer bytes than the length, then silence") << header(1003, 8) + "1234" << false << "refused";
        QTest::newRow("not UTF-8") << frame(1003, "\xc3\x28") << false << "refused";
        QTest::newRow("closed mid-frame") << header(1003, 8) + "12" << true << "none";
    }
    // clang-format on

    void malformedCommandsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, close);
        QFETCH(QString, answer);
        QCOMPARE(answerTo(bytes, close), answer);
        // The helper lives on and still obeys a sound command.
        TestSupport::expectNothingFor(100);
        QCOMPARE(m_helper->state(), QProcess::Running);
        QCOMPARE(CaptureCommandSender::send(CaptureCommand::ResetShareWindow, "1a2b"),
                 CaptureCommandSender::Result::Done);
        // A sender that hangs up mid-frame gets no refusal; the log notes the broken command
        // instead.
        QVERIFY(shareLog().contains(close ? QLatin1String("mid-command") : QLatin1String("refused")));
    }

    // Taken as handled, and nothing more: no log line, no change.
    void unknownCodesAreDoneSilently()
    {
        // Remembers the length of the log, so that only lines added from here on are examined.
        const int before = shareLog().size();
        QCOMPARE(answerTo(frame(999, "1a2b")), QStringLiteral("done"));
        QCOMPARE(answerTo(frame(4000, "\xff\xfe")), QStringLiteral("done"));
        // Leave has a name, yet it is treated like an unknown code: a payload that is not UTF-8
        // still gives Done.
        QCOMPARE(CaptureCommandSender::send(CaptureCommand::Leave, "\xc3\x28"), CaptureCommandSender::Result::Done);
        QCOMPARE(m_helper->state(), QProcess::Running);
        const QString added = shareLog().mid(before);
        QVERIFY2(!added.contains(QLatin1String("[Warning]")), qPrintable(added));
        QVERIFY(!added.contains(QLatin1String("refused")));
        QVERIFY(!added.contains(QLatin1String("999")));
        QVERIFY(!added.contains(QLatin1String("4000")));
    }

    // The main program looks whether the helper runs before and after its
    // commands; the helper's log does not hear of it.
    void aLookAtTheHelperLeavesNoLogLine()
    {
        const int before = shareLog().size();
        QVERIFY(CaptureCommandSender::isHelperListening());
        QVERIFY(CaptureCommandSender::isHelperListening());
        // Gives a late log line time to appear before the count.
        TestSupport::expectNothingFor(200);
        QCOMPARE(shareLog().mid(before).count(QLatin1String("[CaptureCommandServer]")), 0);
    }

    void aRefusedWindowKeepsTheStoredOne()
    {
        QCOMPARE(CaptureCommandSender::send(CaptureCommand::ResetShareWindow, "1a2b"),
                 CaptureCommandSender::Result::Done);
        QCOMPARE(CaptureCommandSender::send(CaptureCommand::ResetShareWindow, "desktop"),
                 CaptureCommandSender::Result::Refused);
        QCOMPARE(CaptureCommandSender::send(CaptureCommand::Channel, "12340000"), CaptureCommandSender::Result::Done);
        // The refused "desktop" must not reset the window to 0, so the share still names 6699,
        // which is 1a2b in hexadecimal. The capture runs in another process and starts with a
        // delay, hence the wait on the log.
        QTRY_VERIFY_WITH_TIMEOUT(shareLog().contains(QLatin1String("--pushShareWnd--targetHwnd: 6699")), 5000);
        QVERIFY(shareLog().contains(QLatin1String(
            "[Warning] Message:[MainWindow] CUSTOM_TYPE_RESET_SHAREHWND refused: \"desktop\" is no window id")));
    }

    void closeAnswersThenEnds()
    {
        // Receiving Done proves that the answer is sent before the helper ends.
        QCOMPARE(CaptureCommandSender::send(CaptureCommand::Close, "close"), CaptureCommandSender::Result::Done);
        QVERIFY(m_helper->waitForFinished(5000));
        QCOMPARE(m_helper->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_helper->exitCode(), 0);
        QVERIFY(shareLog().contains(QLatin1String("[Warning] Message:[CUSTOM_TYPE_CLOSE] close...")));
        QCOMPARE(CaptureCommandSender::send(CaptureCommand::Channel, "1"), CaptureCommandSender::Result::NoHelper);
    }

    void aSecondHelperEndsAtOnce()
    {
        std::unique_ptr<QProcess> second = startHelper(thisProgram());
        // waitForFinished() also covers the start. The exit code 0 shows that a second helper
        // gives way without reporting an error, and the first one must go on running.
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(m_helper->state(), QProcess::Running);
    }

    void endsWhenTheMainProgramIsGone()
    {
        // A stand-in main program: a copy of sleep under a name of its own.
        const QString name = QStringLiteral("orbelmain%1").arg(QCoreApplication::applicationPid());
        const QString program = TestSupport::sandbox() + QLatin1Char('/') + name;
        // QFile::copy() does not overwrite, so a copy left by an earlier run would make it fail.
        QFile::remove(program);
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        QProcess mainProgram;
        // Sleeps for 600 s, far longer than all the waits below together, so it ends only when it
        // is killed.
        mainProgram.start(program, {QStringLiteral("600")});
        QVERIFY(mainProgram.waitForStarted(5000));

        // The helper from init() watches the test program and would make a second one end at once,
        // so it is closed before the new one starts.
        cleanup();
        m_helper = startHelper(name);
        QVERIFY(m_helper->waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(CaptureCommandSender::isHelperListening(), 10000);
        QCOMPARE(CaptureCommandSender::send(CaptureCommand::Channel, "12340000"), CaptureCommandSender::Result::Done);
        // Its first look, 10 s after start, finds the main program.
        QTRY_VERIFY_WITH_TIMEOUT(shareLog().contains(QLatin1String("OrbelnClient is running...")), 13000);
        QCOMPARE(m_helper->state(), QProcess::Running);

        mainProgram.kill();
        // Also collects the ended child. Until its parent does so, a killed process keeps its
        // entry in the process table.
        mainProgram.waitForFinished(3000);
        // Gone within one watch period.
        QVERIFY(m_helper->waitForFinished(12000));
        QCOMPARE(m_helper->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_helper->exitCode(), 0);
        QVERIFY(shareLog().contains(QLatin1String(
            "[Critical] Message:[ClientListenWorker] onStartListenClient not find OrbelnClient.exe...share exit!")));
        QFile::remove(program);
    }
};

QTEST_GUILESS_MAIN(TestSnapwellProgram)
#include "tst_snapwellprogram.moc"
