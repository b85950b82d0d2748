// The installation layer: the uninstall record in the per-user config
// folder, and both sides of the hand-off between client and installer.

#include "platform/install/installerhandoff.h"
#include "platform/install/installrecord.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Puts an executable shell script into the test sandbox and returns its full path.
QString writeScript(const QString &name, const QByteArray &body)
{
    const QString path = TestSupport::sandbox() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("#!/bin/sh\n" + body);
    // Closing writes out the buffered text and gives up the write handle; Linux can refuse to run
    // a file that is still open for writing.
    file.close();
    // A new file has no execute bit, and without it the script could not be started as a program.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// A file that is missing gives an empty array instead of a failure, so a test can poll for a file
// that another process has yet to write.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestInstallerHandOff : public QObject
{
    Q_OBJECT

private slots:
    void theRecordLivesInTheUserConfigFolder()
    {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QCOMPARE(InstallRecord::filePath(), config + QStringLiteral("/VESTA/Uninstall/com.OrbelClient.client.ini"));
        {
            // The block ends this record's life before `again` is made, so the values read later
            // come from the file. The first two checks need a config folder without a record from
            // an earlier run.
            InstallRecord record;
            QCOMPARE(record.uninstallString(), QString());
            QVERIFY(!record.upgraded());
            record.setUninstallString(QStringLiteral("/opt/orbel/OrbelUpdater"));
            record.setInstallLocation(QStringLiteral("/opt/orbel"));
            record.setUpgraded(true);
            QVERIFY(record.sync());
        }
        const InstallRecord again;
        QCOMPARE(again.uninstallString(), QStringLiteral("/opt/orbel/OrbelUpdater"));
        QCOMPARE(again.installLocation(), QStringLiteral("/opt/orbel"));
        QVERIFY(again.upgraded());
        // Looks at the raw text as well, which pins the key's name and the unquoted path.
        QVERIFY(readFile(InstallRecord::filePath()).contains("UninstallString=/opt/orbel/OrbelUpdater"));
    }

    void theInstallerStartsDetachedWithTheClientsId()
    {
        const QString out = TestSupport::sandbox() + QStringLiteral("/started.txt");
        // The script writes down its first two arguments, its working folder and the client's
        // process id from the environment, parted by bars.
        const QString script = writeScript(QStringLiteral("installer.sh"),
                                           "echo \"$1|$2|$(pwd)|$ORBEL_CLIENT_PID\" > \"" + out.toUtf8() + "\"\n");
        QString error;
        // The second argument is empty on purpose: it must arrive as an empty argument and not be
        // dropped, which shows as two bars in a row after --upgrade.
        QVERIFY(InstallerHandOff::startInstaller(script, {QStringLiteral("--upgrade"), QString()},
                                                 TestSupport::sandbox(), &error));
        // The installer runs detached, so its output has to be polled for. The shell creates the
        // file before echo fills it, so the test waits for the closing line break and not just for
        // the file.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(out).endsWith('\n'), 10000);
        QCOMPARE(
            QString::fromUtf8(readFile(out)).trimmed(),
            QStringLiteral("--upgrade||%1|%2").arg(TestSupport::sandbox()).arg(QCoreApplication::applicationPid()));
    }

    // clang-format off
    void aProgramThatCannotStartIsReported_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("missing") << TestSupport::sandbox() + QStringLiteral("/no-such-program");
        // An ordinary file that normally has no execute permission, so the start fails for another
        // reason than a missing path.
        QTest::newRow("not executable") << QStringLiteral("/etc/hostname");
    }
    // clang-format on

    void aProgramThatCannotStartIsReported()
    {
        QFETCH(QString, program);
        QString error;
        QVERIFY(!InstallerHandOff::startInstaller(program, {}, TestSupport::sandbox(), &error));
        QVERIFY(!error.isEmpty());
    }

    void theQuitMessageReachesTheClient()
    {
        // The client's single-instance channel, as the application object opens it.
        const QString key = QStringLiteral("handoff-test");
        QLocalServer server;
        QVERIFY(server.listen(key));
        QByteArray received;
        // The server lives in this thread, so these handlers run only while the QTRY macros below
        // turn the event loop.
        connect(&server, &QLocalServer::newConnection, &server, [&server, &received] {
            QLocalSocket *socket = server.nextPendingConnection();
            connect(socket, &QLocalSocket::readyRead, socket, [socket, &received] {
                received += socket->readAll();
                socket->disconnectFromServer();
            });
        });
        // The installer's side blocks, so it runs in a thread of its own
        // while this one serves.
        std::atomic<bool> delivered{false};
        std::thread installer([&key, &delivered] { delivered = InstallerHandOff::askClientToQuit(key, 10000); });
        // Joins on every way out, including the early return of a failed check; destroying a
        // thread that is still joinable ends the program. Being declared last, the guard runs
        // first, while the variables the thread uses still exist.
        const auto joinInstaller = qScopeGuard([&installer] { installer.join(); });
        QTRY_VERIFY_WITH_TIMEOUT(!received.isEmpty(), 10000);
        // The flag is set only after askClientToQuit() has returned in the other thread, which can
        // be later than the arrival of the message here.
        QTRY_VERIFY_WITH_TIMEOUT(delivered, 10000);
        QCOMPARE(QString::fromUtf8(received), InstallerHandOff::quitMessage());
    }

    void noClientNoQuit() { QVERIFY(!InstallerHandOff::askClientToQuit(QStringLiteral("nobody-listens"), 1000)); }

    void aProcessIsGoneOnceItEnded()
    {
        QVERIFY(InstallerHandOff::isRunning(QCoreApplication::applicationPid()));
        QProcess child;
        // Thirty seconds is far longer than the checks that need the child alive.
        child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(child.waitForStarted());
        const qint64 pid = child.processId();
        QVERIFY(InstallerHandOff::isRunning(pid));
        // A short wait on a live process has to run out and return false.
        QVERIFY(!InstallerHandOff::waitUntilGone(pid, 100));
        // kill() sends the signal and returns at once, so the process may exist a moment longer;
        // the wait after it allows up to ten seconds.
        child.kill();
        QVERIFY(InstallerHandOff::waitUntilGone(pid, 10000));
        // Zero is no process id, and on Unix a bare kill(0, 0) addresses the caller's own process
        // group and succeeds, so this value needs an answer of its own.
        QVERIFY(!InstallerHandOff::isRunning(0));
    }
};

// A QCoreApplication is enough here: it supplies the process id and the event loop the local
// server needs.
QTEST_GUILESS_MAIN(TestInstallerHandOff)
#include "tst_installerhandoff.moc"
