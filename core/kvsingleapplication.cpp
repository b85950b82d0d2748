#include "kvsingleapplication.h"

#include <QLocalServer>
#include <QLocalSocket>

KvSingleApplication::KvSingleApplication(int &argc, char **argv, const QString &key, QtMessageHandler logHandler)
    : QApplication(argc, argv)
    , m_key(key)
{
    qInstallMessageHandler(logHandler);

    m_sharedMemory.setKey(m_key);
    if (!takeGuard())
        return;

    m_localServer = new QLocalServer(this);
    connect(m_localServer, &QLocalServer::newConnection, this, &KvSingleApplication::receiveMessage);
    // A socket file left by a killed first instance would make listen() fail.
    QLocalServer::removeServer(m_key);
    m_localServer->listen(m_key);
}

KvSingleApplication::~KvSingleApplication() = default;

// Attaches to the running instance's segment, or creates it. A segment
// found only on creating comes from a killed instance whose key file was
// removed (the new file got its inode, hence its key): once create() has
// made the file again, that segment can be released like any stale one.
bool KvSingleApplication::takeGuard()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        releaseStaleSegment(m_key);
        if (m_sharedMemory.attach(QSharedMemory::ReadWrite)) {
            m_running = true;
            return false;
        }
        if (m_sharedMemory.create(1, QSharedMemory::ReadWrite))
            return true;
        if (m_sharedMemory.error() != QSharedMemory::AlreadyExists)
            break;
    }
    qDebug("Unable to create single instance.");
    return false;
}

// System V segments outlive a process that was killed. A segment nobody is
// attached to any more is left over from such a process: attaching and
// detaching once removes it, while a live instance keeps its own attachment.
void KvSingleApplication::releaseStaleSegment(const QString &key)
{
    QSharedMemory probe(key);
    if (probe.attach(QSharedMemory::ReadOnly))
        probe.detach();
}

void KvSingleApplication::receiveMessage()
{
    QLocalSocket *socket = m_localServer->nextPendingConnection();
    if (!socket)
        return;
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!socket->waitForReadyRead(1000)) {
        qDebug().noquote() << socket->errorString();
        return;
    }
    const QString message = QString::fromUtf8(socket->readAll());
    emit messageAvailable(message);
    socket->disconnectFromServer();
}
