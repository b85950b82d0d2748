/*
 * Accepts local-socket connections and carries one command on each from its bytes to the handler
 * and the answer back. Every connection gets its own reader, which collects the bytes, and a
 * one-shot timer, which limits the wait. The reader's state decides what happens: the step to
 * complete calls the handler, a malformed frame is refused, and an incomplete one ends by timeout
 * or disconnect. Handler and socket work share the server's thread, so a slow handler holds up all
 * other connections.
 */
#include "capturecommandserver.h"

#include <QDebug>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <memory>

using platform::CaptureCommand;
using platform::CaptureCommandReader;

CaptureCommandServer::CaptureCommandServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QLocalServer(this))
{
    // Limits access to the user who runs the helper. The option applies when the socket is
    // created, so it has to be set before listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CaptureCommandServer::onNewConnection);
}

CaptureCommandServer::~CaptureCommandServer() = default;

bool CaptureCommandServer::listen()
{
    const QString name = QString::fromLatin1(CaptureCommand::serverName());
    // A socket file left by a helper that was killed would block the name;
    // the single-instance guard has already made sure no other helper runs.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        qCritical() << "[CaptureCommandServer] cannot listen as" << name << ':' << m_server->errorString();
        return false;
    }
    return true;
}

QString CaptureCommandServer::fullServerName() const
{
    return m_server->fullServerName();
}

void CaptureCommandServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // The lambdas below share the reader, so it lives until the socket and its child timer are
        // destroyed and their connections go with them.
        auto reader = std::make_shared<CaptureCommandReader>();
        auto *timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        timeout->start(CommandTimeoutMs);

        auto refuse = [socket, timeout](const QString &why) {
            timeout->stop();
            qWarning() << "[CaptureCommandServer] malformed command refused:" << why;
            // The peer may have gone already. The check also prevents a second refusal frame,
            // since the socket leaves ConnectedState once disconnectFromServer() has been called.
            if (socket->state() == QLocalSocket::ConnectedState) {
                socket->write(CaptureCommand::answerFrame(CaptureCommand::Refused));
                socket->flush();
                socket->disconnectFromServer();
            }
        };
        auto answer = [this, socket, timeout, reader]() {
            timeout->stop();
            const CaptureCommand &command = reader->command();
            // The handler runs before its answer is written. Anything it starts that must come
            // after the answer has to be queued, as MainWindow::requestExit does.
            const CaptureCommand::Answer result = m_handler(command.code, command.payload);
            socket->write(CaptureCommand::answerFrame(result));
            // The answer must be out before anything the command causes,
            // the end of the helper included.
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(1000)) {
            }
            emit answered(command.code, result);
        };

        connect(socket, &QLocalSocket::readyRead, this, [socket, reader, refuse, answer]() {
            // The state before the append tells a command that has just become complete from one
            // already answered, so a further readyRead cannot run the handler twice.
            const CaptureCommandReader::State before = reader->state();
            const CaptureCommandReader::State state = reader->append(socket->readAll());
            if (state == CaptureCommandReader::State::Malformed) {
                if (before == CaptureCommandReader::State::Complete) {
                    // Already answered: whatever follows is not ours to read.
                    qWarning() << "[CaptureCommandServer] bytes after an answered command:" << reader->error();
                    // Dropped at once and without a refusal, because this peer already has its one
                    // answer.
                    socket->abort();
                } else {
                    refuse(reader->error());
                }
            } else if (state == CaptureCommandReader::State::Complete && before != state) {
                answer();
            }
        });
        connect(timeout, &QTimer::timeout, this, [reader, refuse]() {
            if (reader->state() == CaptureCommandReader::State::Incomplete)
                refuse(QStringLiteral("no complete command within %1 ms").arg(CommandTimeoutMs));
        });
        connect(socket, &QLocalSocket::disconnected, this, [socket, reader]() {
            if (reader->state() == CaptureCommandReader::State::Incomplete) {
                reader->finish();
                // A connection that sent nothing is a look whether the helper runs.
                if (!reader->error().startsWith(QLatin1String("closed before")))
                    qWarning() << "[CaptureCommandServer] malformed command refused:" << reader->error();
            }
            // Deferred, because this runs inside the socket's own signal. Without it, finished
            // sockets would pile up as children of the server.
            socket->deleteLater();
        });
    }
}
