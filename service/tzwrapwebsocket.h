#pragma once

#include <QWebSocket>

// The channel's socket. It lives in a thread of its own and reports its
// errors and closing as texts, so that nothing of the socket's own types
// has to cross the thread boundary.
class TzWrapWebSocket : public QWebSocket
{
    Q_OBJECT

public:
    TzWrapWebSocket();

signals:
    void errorWrp(const QString &socketError, const QString &webSocketcloseReason);
    void aboutToCloseWrp(const QString &socketError, const QString &webSocketcloseReason);

private slots:
    void OnError(QAbstractSocket::SocketError error);
};
