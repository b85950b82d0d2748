#include "kvlog.h"

#include "logredaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTextStream>

namespace {

QString loadTimeNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
}

// The paths of one run, formed at load time. Each reads the clock on its own,
// so they normally, but not necessarily, carry the same time stamp.
struct LoadTimePaths
{
    LoadTimePaths()
        : dataLocation(QStandardPaths::standardLocations(QStandardPaths::AppDataLocation).value(0))
        , stamp(loadTimeNow())
        , dumpFile(QStringLiteral("%1/vesta/OrbelClient/crash/crash_%2.dmp").arg(dataLocation, stamp))
        , clientLogFile(QStringLiteral("%1/vesta/OrbelClient/log/ClientExe_%2.txt").arg(dataLocation, loadTimeNow()))
        , singleInstanceLogFile(QStringLiteral("%1/vesta/RoVavuri/%2.txt").arg(dataLocation, loadTimeNow()))
    {}

    const QString dataLocation;
    const QString stamp;
    const QString dumpFile;
    const QString clientLogFile;
    const QString singleInstanceLogFile;
};

const LoadTimePaths &paths()
{
    static const LoadTimePaths p;
    return p;
}

// Forms the paths while the program is being loaded, as documented, rather
// than on the first log message.
[[maybe_unused]] const LoadTimePaths &g_formedAtLoad = paths();

} // namespace

QString KvLog::clientLogFile()
{
    return paths().clientLogFile;
}
QString KvLog::dumpFile()
{
    return paths().dumpFile;
}
QString KvLog::singleInstanceLogFile()
{
    return paths().singleInstanceLogFile;
}
QString KvLog::loadTimeDataLocation()
{
    return paths().dataLocation;
}
QString KvLog::loadTimeStamp()
{
    return paths().stamp;
}

QString KvLog::levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug");
    case QtWarningMsg:
        return QStringLiteral("Warning");
    case QtCriticalMsg:
        return QStringLiteral("Critical");
    case QtFatalMsg:
        return QStringLiteral("Fatal");
    default:
        return QString();
    }
}

void KvLog::appendRecord(const QString &filePath, const QString &line)
{
    // The folder is looked for only when the file cannot be opened: a busy
    // log writes hundreds of records a second.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
            return;
    }
    QTextStream stream(&file);
    // Every record of every log passes here: no secret reaches a file.
    stream << LogRedaction::redact(line) << "\r\n\r\n";
    stream.flush();
    file.close();
}

void KvLog::mainMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    appendRecord(clientLogFile(), QStringLiteral("[%1] Message:%2").arg(levelWord(type), message));
}

void KvLog::singleInstanceMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ddd"));
    appendRecord(singleInstanceLogFile(),
                 QStringLiteral("[%1] Message:%2 DateTime:%3").arg(levelWord(type), message, now));
}
