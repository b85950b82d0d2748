/*
 * Joins client and installer through two channels: the process id travels in the environment, and
 * the quit message over a local socket. The functions share no state beyond the fixed names
 * defined here. A delivered message is no proof of exit, so askClientToQuit() needs
 * waitUntilGone() after it.
 */
#include "installerhandoff.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

QString InstallerHandOff::quitMessage()
{
    return QStringLiteral("quit-for-upgrade");
}

QString InstallerHandOff::clientKey()
{
    return QStringLiteral("RoVavuri");
}

QString InstallerHandOff::clientPidVariable()
{
    return QStringLiteral("ORBEL_CLIENT_PID");
}

bool InstallerHandOff::startInstaller(const QString &program, const QStringList &arguments,
                                      const QString &workingFolder, QString *error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The id is that of the calling process, so this has to run in the client itself.
    environment.insert(clientPidVariable(), QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

bool InstallerHandOff::askClientToQuit(const QString &key, int timeoutMs)
{
    // One deadline covers all three waits: of 3000 ms, a connection that takes 1000 leaves about
    // 2000 for writing and closing.
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(key);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        qWarning() << "[InstallerHandOff] no client listens under" << key << ':' << socket.errorString();
        return false;
    }
    socket.write(quitMessage().toUtf8());
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    // The client closes the connection once it has read the message.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(deadline.remainingTime()));
    return true;
}

bool InstallerHandOff::isRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) S ...": the state follows the last parenthesis, as the
    // name may hold any character.
    const QByteArray line = stat.readAll();
    const int nameEnd = line.lastIndexOf(')');
    // In "42 (a) b) S 1" the last parenthesis is at index 8 and the state at 10. A line too short
    // for a state gives '?', which counts as running.
    const char state = nameEnd >= 0 && nameEnd + 2 < line.size() ? line.at(nameEnd + 2) : '?';
    return state != 'Z' && state != 'X';
}

bool InstallerHandOff::waitUntilGone(qint64 pid, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (isRunning(pid)) {
        if (deadline.hasExpired())
            return false;
        // The process is checked before the deadline, so even a timeout of 0 notices one that has
        // already ended.
        QThread::msleep(50);
    }
    return true;
}
