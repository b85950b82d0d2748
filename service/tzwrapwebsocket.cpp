/*
 * Relays the socket's error and closing signals, reading both texts at the moment each one fires.
 */
#include "tzwrapwebsocket.h"

TzWrapWebSocket::TzWrapWebSocket()
    : QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr)
{
    connect(this, &QWebSocket::aboutToClose, this, [this] { emit aboutToCloseWrp(errorString(), closeReason()); });
    // QWebSocket::error also names a getter, so QOverload selects the signal.
    connect(this, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, &TzWrapWebSocket::OnError);
}

void TzWrapWebSocket::OnError(QAbstractSocket::SocketError)
{
    emit errorWrp(errorString(), closeReason());
}
