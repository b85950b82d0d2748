/*
 * Starts the helper process: the single-instance guard first, then the helper's own log, the
 * window, the command server and the event loop. A second instance leaves with 0 before it creates
 * a window or touches the server name, and a failed listen() ends the process with 1.
 */
#include "capturecommandserver.h"
#include "mainwindow.h"

#include "core/kvlog.h"
#include "core/kvsingleapplication.h"

#include <QDebug>
#include <QMutex>

namespace {

// One "[<level>] Message:<text>" record per message, appended under the
// handler's own mutex.
void appendSnapwellRecord(const QString &path, QMutex &mutex, QtMsgType type, const QString &message)
{
    QMutexLocker locker(&mutex);
    KvLog::appendRecord(path, QStringLiteral("[%1] Message:%2").arg(KvLog::levelWord(type), message));
}

// The guard's log, "<data>/vesta/Snapwell/<start time>.txt": what happens
// while the single-instance guard is set up.
void guardMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Built at the first message and kept, so all later messages of this process go to the same
    // file.
    static const QString path =
        QStringLiteral("%1/vesta/Snapwell/%2.txt").arg(KvLog::loadTimeDataLocation(), KvLog::loadTimeStamp());
    static QMutex mutex;
    appendSnapwellRecord(path, mutex, type, message);
}

// The helper's log, "<data>/vesta/OrbelClient/share/Share_<start time>.txt".
void shareMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static const QString path = QStringLiteral("%1/vesta/OrbelClient/share/Share_%2.txt")
                                    .arg(KvLog::loadTimeDataLocation(), KvLog::loadTimeStamp());
    static QMutex mutex;
    appendSnapwellRecord(path, mutex, type, message);
}

} // namespace

int main(int argc, char *argv[])
{
    KvSingleApplication app(argc, argv, QStringLiteral("Snapwell"), guardMessageHandler);
    if (app.isRunning())
        return 0;
    qInstallMessageHandler(shareMessageHandler);
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.0"));

    MainWindow window;
    window.show();
    // Queued, so that exit() is called from within the running event loop; called before exec() it
    // would have no effect.
    QObject::connect(&window, &MainWindow::exitRequested, &app, &QCoreApplication::exit, Qt::QueuedConnection);

    // The handler keeps a reference to the window. The server is declared after it and so
    // destroyed first, which keeps commands from reaching a dead window.
    CaptureCommandServer server(
        [&window](quint32 code, const QByteArray &payload) { return window.handleCommand(code, payload); });
    if (!server.listen())
        return 1;
    return app.exec();
}
