// The whole program as a user starts it: its log file, the single-instance
// guard between real processes, and a start after a killed instance.

#include "testsupport.h"
#include "x11windows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>
#include <signal.h>

namespace {

class Client
{
public:
    explicit Client(const QString &name)
        : m_dataHome(TestSupport::sandbox() + QStringLiteral("/client-") + name)
    {
        QDir().mkpath(m_dataHome);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Each process logs into its own data folder; the guard is shared
        // through the common temporary folder.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dataHome);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(TestSupport::programFolder() + QStringLiteral("/OrbelClient"), QStringList());
    }

    ~Client()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool waitForWindow(const X11Windows &x11, int timeout = 20000)
    {
        // One look decides: the start page hides before the next window
        // maps, so a second look may find none in between.
        bool shown = false;
        QTest::qWaitFor(
            [&] {
                shown = !x11.windowsOfProcess(m_process.processId()).isEmpty();
                return shown || m_process.state() == QProcess::NotRunning;
            },
            timeout);
        return shown;
    }

    // Closes every window of the process, as a user would, until it ends.
    bool closeUntilFinished(const X11Windows &x11, int timeout = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeout) {
            for (quint32 window : x11.windowsOfProcess(m_process.processId()))
                x11.requestClose(window);
            if (m_process.waitForFinished(200))
                return true;
        }
        return false;
    }

    void killHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(10000);
    }

    int exitCode() const { return m_process.exitCode(); }
    // What became of the process, for a failure's message.
    QString fate() const
    {
        if (m_process.state() != QProcess::NotRunning)
            return QStringLiteral("running, no window");
        return QStringLiteral("ended (%1 %2), its log: %3")
            .arg(m_process.exitStatus() == QProcess::NormalExit ? QStringLiteral("exit code") : QStringLiteral("crash"))
            .arg(m_process.exitCode())
            .arg(log().right(300));
    }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

    QString log() const
    {
        const QDir folder(m_dataHome + QStringLiteral("/vesta/OrbelClient/log"));
        const QStringList files = folder.entryList({QStringLiteral("ClientExe_*.txt")}, QDir::Files);
        if (files.size() != 1)
            return QString();
        QFile file(folder.filePath(files.first()));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

private:
    QString m_dataHome;
    QProcess m_process;
};

} // namespace

class TestOrbelClient : public QObject
{
    Q_OBJECT

private:
    // One connection for the whole run: Xvfb resets when its last client
    // leaves, and a connection made during the reset fails.
    std::unique_ptr<X11Windows> m_x11;

private slots:
    void initTestCase()
    {
        m_x11 = std::make_unique<X11Windows>();
        if (!m_x11->isConnected())
            QSKIP("needs an X server (./test.sh runs the suite under xvfb-run)");
    }

    void onlyOneClientRunsAndAKilledOneDoesNotBlock()
    {
        const X11Windows &x11 = *m_x11;

        Client first(QStringLiteral("first"));
        QVERIFY2(first.waitForWindow(x11), qPrintable(first.fate()));
        // The start page shows before the program folder is logged.
        const QString pathLine = QStringLiteral("[Warning] Message:path: %1\r\n\r\n").arg(TestSupport::programFolder());
        QTRY_VERIFY_WITH_TIMEOUT(first.log().contains(pathLine), 10000);
        const QString firstLog = first.log();
        QVERIFY2(firstLog.contains(QStringLiteral("[Debug] Message:Config path:")), qPrintable(firstLog));
        QVERIFY(firstLog.contains(QStringLiteral("[Debug] Message:version: 1.0.0\r\n\r\n")));

        {
            Client second(QStringLiteral("second"));
            QVERIFY2(second.waitForWindow(x11), qPrintable(second.fate()));
            QVERIFY(second.closeUntilFinished(x11));
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
            // It logged its start into its own file, but never got to an exit line.
            const QString secondLog = second.log();
            QVERIFY(secondLog.contains(QStringLiteral("version:")));
            QVERIFY(secondLog.contains(QStringLiteral("path:")));
            QVERIFY(!secondLog.contains(QStringLiteral("client exit")));
        }

        first.killHard();

        Client third(QStringLiteral("third"));
        QVERIFY2(third.waitForWindow(x11), qPrintable(third.fate()));
        QVERIFY(third.closeUntilFinished(x11));
        QCOMPARE(third.exitCode(), 0);
        // Closing the sign-in dialog is a normal end: it logs the exit line.
        QVERIFY2(third.log().contains(QStringLiteral("--------------client exit------------- 0   ")),
                 qPrintable(third.log()));
    }
};

QTEST_GUILESS_MAIN(TestOrbelClient)
#include "tst_orbelclient.moc"
