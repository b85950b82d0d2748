#include "tzwrapwebsocket.h"

TzWrapWebSocket::TzWrapWebSocket()
    : QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr)
{
    connect(this, &QWebSocket::aboutToClose, this, [this] { emit aboutToCloseWrp(errorString(), closeReason()); });
    connect(this, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, &TzWrapWebSocket::OnError);
}

TzWrapWebSocket::~TzWrapWebSocket()
{
    // The base class still closes the connection as it goes, after this
    // part of the object is gone: its signals must not reach us any more.
    disconnect(this, nullptr, this, nullptr);
}

void TzWrapWebSocket::OnError(QAbstractSocket::SocketError)
{
    emit errorWrp(errorString(), closeReason());
}
