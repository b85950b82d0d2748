/*
 * Sends a command over a connection of its own and blocks the calling thread until the answer, a
 * closed connection or the deadline ends the wait. No state is kept between calls.
 */
#include "capturecommandsender.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QtEndian>

namespace platform {

CaptureCommandSender::Result CaptureCommandSender::send(quint32 code, const QByteArray &payload, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromLatin1(CaptureCommand::serverName()));
    if (!socket.waitForConnected(qMin(timeoutMs, 1000)))
        return Result::NoHelper;

    // Starts only after connecting, which has its own limit of 1000 ms: with the default timeout a
    // call can take about 6 seconds in all.
    QDeadlineTimer deadline(timeoutMs);
    CaptureCommand command;
    command.code = code;
    command.payload = payload;
    socket.write(command.toFrame());
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            return Result::NoAnswer;
    }
    // Buffered bytes are counted before the connection state is looked at, so an answer counts
    // even if the helper closed right after it. An answer arriving in pieces takes several rounds.
    while (socket.bytesAvailable() < CaptureCommand::AnswerSize) {
        if (socket.state() != QLocalSocket::ConnectedState || deadline.hasExpired())
            break;
        socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    if (socket.bytesAvailable() < CaptureCommand::AnswerSize)
        return Result::NoAnswer;
    const QByteArray answer = socket.read(CaptureCommand::AnswerSize);
    socket.disconnectFromServer();
    // Only 0 means Done; any other number reads as Refused.
    return qFromLittleEndian<quint32>(answer.constData()) == CaptureCommand::Done ? Result::Done : Result::Refused;
}

bool CaptureCommandSender::isHelperListening(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromLatin1(CaptureCommand::serverName()));
    const bool listening = socket.waitForConnected(timeoutMs);
    // Closes without sending a byte, so no command reaches the helper.
    socket.abort();
    return listening;
}

const char *CaptureCommandSender::resultName(Result result)
{
    switch (result) {
    case Result::NoHelper:
        return "no helper";
    case Result::Done:
        return "done";
    case Result::Refused:
        return "refused";
    case Result::NoAnswer:
        return "no answer";
    }
    return "";
}

} // namespace platform
