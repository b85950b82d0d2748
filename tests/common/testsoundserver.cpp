/*
 * Runs a PulseAudio daemon as a child process and steers it with the pactl tool. start() launches
 * the daemon, polls until it answers, then makes the null sink and its monitor the defaults;
 * removeSink() and restoreSink() unload and load the sink's module while the daemon keeps running.
 * Both need a start() that succeeded.
 */
#include "testsoundserver.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int StartTimeoutMs = 10000;

} // namespace

TestSoundServer::TestSoundServer() = default;

TestSoundServer::~TestSoundServer()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(1000);
        }
    }
}

bool TestSoundServer::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        m_error = QStringLiteral("pulseaudio and pactl are not installed (scripts/install-deps.sh installs them)");
        return false;
    }
    // The daemon puts its native socket below this folder, and pactl looks for it there too.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        m_error = QStringLiteral("no XDG_RUNTIME_DIR for the sound server's socket");
        return false;
    }
    // Nothing of the machine's own configuration: only the socket and the null sink.
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Staying in the foreground keeps the daemon our direct child, so the destructor can end it;
    // without the idle limit it also survives times when no client is connected.
    m_daemon.start(program,
                   {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                    QStringLiteral("--load=module-native-protocol-unix"),
                    QStringLiteral("--load=module-null-sink sink_name=%1").arg(QLatin1String(SinkName))});
    if (!m_daemon.waitForStarted(StartTimeoutMs)) {
        m_error = QStringLiteral("pulseaudio did not start: %1").arg(m_daemon.errorString());
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // A started process does not answer at once, so pactl is asked every 50 ms. The limit is
    // looked at only between attempts, and one attempt may itself take up to 5 s.
    while (!pactl({QStringLiteral("info")})) {
        if (m_daemon.state() == QProcess::NotRunning || waited.elapsed() > StartTimeoutMs) {
            m_error = QStringLiteral("pulseaudio did not come up (exit code %1)").arg(m_daemon.exitCode());
            return false;
        }
        QThread::msleep(50);
    }
    pactl({QStringLiteral("set-default-sink"), QLatin1String(SinkName)});
    pactl({QStringLiteral("set-default-source"), monitorSource()});
    return true;
}

bool TestSoundServer::pactl(const QStringList &arguments, QString *output) const
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    // The wait also fails when pactl could not be started at all.
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

bool TestSoundServer::removeSink()
{
    QString modules;
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")}, &modules))
        return false;
    for (const QString &line : modules.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("module-null-sink"))) {
            // The short list is separated by tabs with the module's index first: "7, tab,
            // module-null-sink, ..." gives "7", which unload-module takes.
            m_sinkModule = line.section(QLatin1Char('\t'), 0, 0);
            return pactl({QStringLiteral("unload-module"), m_sinkModule});
        }
    }
    return false;
}

bool TestSoundServer::restoreSink()
{
    QString index;
    // The sink gets the same name as at the start, so monitorSource() holds for the new one as
    // well.
    if (!pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                QStringLiteral("sink_name=%1").arg(QLatin1String(SinkName))},
               &index))
        return false;
    pactl({QStringLiteral("set-default-sink"), QLatin1String(SinkName)});
    pactl({QStringLiteral("set-default-source"), monitorSource()});
    return true;
}
