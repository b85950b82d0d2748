/*
 * Makes a single look for the watched program per call and emits clientExit when it finds none or
 * gets process id 0. The repetition comes from MainWindow's timer, so the signal can come more
 * than once.
 */
#include "clientlistenworker.h"

#include "platform/processlookup.h"

#include <QDebug>

QString ClientListenWorker::watchedProgram()
{
    const QString configured = qEnvironmentVariable("ORBEL_WATCHED_CLIENT");
    return configured.isEmpty() ? QStringLiteral("OrbelClient.exe") : configured;
}

ClientListenWorker::ClientListenWorker(QObject *parent)
    : QObject(parent)
{}

void ClientListenWorker::onStartListenClient()
{
    quint32 pid = 0;
    if (platform::ProcessLookup::findProcessByName(watchedProgram(), &pid) && pid != 0) {
        qDebug() << "[ClientListenWorker] onStartListenClient OrbelnClient is running...";
        return;
    }
    qCritical() << "[ClientListenWorker] onStartListenClient not find OrbelnClient.exe...share exit!";
    emit clientExit();
}
