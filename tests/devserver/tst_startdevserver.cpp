// The script that starts the stand-in server for a client run: it only ever
// hands the client the server it started itself.

#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTest>

#include <csignal>

namespace {

// Runs the start script through bash with chosen ports, then checks its exit code, the process id
// it prints, its messages and the config.ini it leaves. The helpers share m_config, which init()
// points at an emptied folder before each test, so settings a test prepares must be written before
// run(). stop() comes straight after run(), ahead of the checks, because a failing QCOMPARE or
// QVERIFY returns at once and would leave the server running.
struct ScriptRun
{
    // Stays -1 when the script times out, which matches neither the 0 nor the 1 the tests expect.
    int exitCode = -1;
    qint64 serverPid = 0;
    QString messages;
};

// Listening without a port number lets the system choose one; the probe closes on return, so the
// script can bind it.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

class TestStartDevServer : public QObject
{
    Q_OBJECT

private:
    QString m_config;

    ScriptRun run(quint16 httpPort, quint16 wsPort, const QStringList &extraEnvironment = {},
                  const QStringList &serverOptions = {"--no-students", "-v", "0"})
    {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ORBEL_DEVSERVER_HTTP_PORT", QString::number(httpPort));
        environment.insert("ORBEL_DEVSERVER_WS_PORT", QString::number(wsPort));
        // Only the first '=' splits, so "A=b=c" sets A to "b=c". Coming after the ports, a pair
        // may override them.
        for (const QString &pair : extraEnvironment)
            environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
        script.setProcessEnvironment(environment);
        script.start("bash",
                     QStringList{START_DEVSERVER_SCRIPT, TestSupport::programFolder() + "/devserver", m_config}
                         + serverOptions);
        ScriptRun result;
        if (!script.waitForFinished(20000))
            return result;
        result.exitCode = script.exitCode();
        // Output that is empty or not a plain number converts to 0, which stands for no server.
        result.serverPid = script.readAllStandardOutput().trimmed().toLongLong();
        result.messages = QString::fromLocal8Bit(script.readAllStandardError());
        return result;
    }

    static void stop(const ScriptRun &run)
    {
        // The guard matters: kill() with pid 0 would signal the test's own process group.
        if (run.serverPid > 0)
            ::kill(pid_t(run.serverPid), SIGTERM);
    }

    QString setting(const QString &key) const
    {
        QSettings config(m_config + "/config.ini", QSettings::IniFormat);
        return config.value(key).toString();
    }

private slots:
    void init()
    {
        m_config = TestSupport::sandbox() + "/run-config";
        // The folder is removed and not made again, so a test that prepares settings creates it
        // first.
        QDir(m_config).removeRecursively();
    }

    void freeDefaultPortsAreUsed()
    {
        const quint16 http = freePort(), ws = freePort();
        const ScriptRun result = run(http, ws);
        stop(result);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.serverPid > 0);
        QCOMPARE(setting("HttpUrl/http"), QString("http://127.0.0.1:%1/").arg(http));
        QCOMPARE(setting("HttpUrl/wsPort"), QString::number(ws));
        QCOMPARE(setting("HttpUrl/VersionInfoDownloadHostUrl"), QString("http://127.0.0.1:%1/download").arg(http));
    }

    // Another program on the default port: the server moves and every
    // endpoint of the client's settings moves with it; other settings stay.
    void takenPortMovesEverything()
    {
        // Stays in scope to the end of the test, keeping the port taken while the script runs.
        QTcpServer stranger;
        QVERIFY(stranger.listen(QHostAddress::LocalHost));
        QDir().mkpath(m_config);
        {
            // The inner scope destroys the QSettings object, which writes the file before the
            // script starts.
            QSettings config(m_config + "/config.ini", QSettings::IniFormat);
            config.setValue("HttpUrl/http", "http://127.0.0.1:1/");
            config.setValue("HttpUrl/LoginUrl", "login");
            config.setValue("version/version", "1.1.0");
        }
        const ScriptRun result = run(stranger.serverPort(), freePort());
        stop(result);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.messages.contains(QString("Port %1 is taken").arg(stranger.serverPort())),
                 qPrintable(result.messages));
        const QString http = setting("HttpUrl/http");
        QVERIFY(http.startsWith("http://127.0.0.1:"));
        // The colon and slash make the match exact: with 5000 taken, ":50001/" still passes.
        QVERIFY(!http.contains(QString(":%1/").arg(stranger.serverPort())));
        QCOMPARE(setting("HttpUrl/VersionInfoDownloadHostUrl"), http + "download");
        QVERIFY(result.messages.contains(http));
        QCOMPARE(setting("HttpUrl/LoginUrl"), QString("login"));
        QCOMPARE(setting("version/version"), QString("1.1.0"));
    }

    void takenPortCanStopTheRun()
    {
        QTcpServer stranger;
        QVERIFY(stranger.listen(QHostAddress::LocalHost));
        const ScriptRun result = run(stranger.serverPort(), freePort(), {"ORBEL_DEVSERVER_FIXED_PORTS=1"});
        stop(result);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.serverPid, 0);
        QVERIFY(result.messages.contains(QString("ss -ltnp 'sport = :%1'").arg(stranger.serverPort())));
        QVERIFY(!QFile::exists(m_config + "/config.ini"));
    }

    // A server that cannot start is reported, never waited for in vain.
    void failedServerIsReported()
    {
        // These options replace the default ones instead of adding to them.
        const ScriptRun result = run(freePort(), freePort(), {}, {"--data", "/nonexistent/demo.json"});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.messages.contains("did not start"), qPrintable(result.messages));
        QVERIFY(!QFile::exists(m_config + "/config.ini"));
    }
};

QTEST_GUILESS_MAIN(TestStartDevServer)
#include "tst_startdevserver.moc"
