/*
 * Handles the program's Qt messages by writing each one to stderr and appending it, with its level
 * and time, to a log file named after the start of the run. Once install() has set the handler,
 * every qInfo, qWarning or similar call in the process ends up there, and a mutex lets one message
 * through at a time.
 */
#include "updaterlog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <cstdio>

namespace {

QString levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug");
    case QtInfoMsg:
        return QStringLiteral("Info");
    case QtWarningMsg:
        return QStringLiteral("Warning");
    case QtCriticalMsg:
        return QStringLiteral("Critical");
    case QtFatalMsg:
        return QStringLiteral("Fatal");
    }
    return QString();
}

} // namespace

QString UpdaterLog::filePath()
{
    // The static is set on the first call, so a run keeps one file even when it lasts minutes.
    static const QString path = QStringLiteral("%1/vesta/OrbelUpdater/log/OrbelUpdater_%2.txt")
                                    .arg(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")));
    return path;
}

void UpdaterLog::install()
{
    // Called for its side effect: it fixes the time in the file name now rather than at the first
    // message.
    filePath();
    qInstallMessageHandler(&UpdaterLog::handler);
}

void UpdaterLog::handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    const QByteArray line = QStringLiteral("[%1] %2 %3")
                                .arg(levelWord(type),
                                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                     message)
                                .toUtf8();
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    // Opened and closed again for each message, so earlier lines are already handed over if the
    // process dies. If opening fails, the message has still reached stderr.
    QFile file(filePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line + '\n');
}
