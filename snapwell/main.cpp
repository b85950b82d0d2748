#include "core/kvlog.h"
#include "core/kvsingleapplication.h"

#include <QDateTime>
#include <QDebug>
#include <QMutex>
#include <QStandardPaths>

namespace {

// The helper's own log: "<data>/vesta/Snapwell/<start time>.txt", one
// "[<level>] Message:<text>" record per message.
void snapwellMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static const QString path = QStringLiteral("%1/vesta/Snapwell/%2.txt")
                                    .arg(KvLog::loadTimeDataLocation(), KvLog::loadTimeStamp());
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    KvLog::appendRecord(path, QStringLiteral("[%1] Message:%2").arg(KvLog::levelWord(type), message));
}

} // namespace

int main(int argc, char *argv[])
{
    KvSingleApplication app(argc, argv, QStringLiteral("Snapwell"), snapwellMessageHandler);
    if (app.isRunning()) {
        qDebug() << "[Snapwell] another instance runs";
        return 0;
    }
    qDebug() << "[Snapwell] started" << app.arguments();
    // The window capture comes with the video subsystem; until then the
    // helper has nothing to publish and ends at once.
    return 0;
}
