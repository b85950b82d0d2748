#pragma once

#include "devhttpmessage.h"

#include <QObject>
#include <QPointer>

class QTcpSocket;

// One client connection: parses requests one after the other (keep-alive)
// and writes each response before it reads the next request.
class DevHttpConnection : public QObject
{
    Q_OBJECT

public:
    // Limits that keep a broken or hostile peer from eating the memory.
    static constexpr int MaxHeaderBytes = 64 * 1024;
    static constexpr int MaxBodyBytes = 8 * 1024 * 1024;

    explicit DevHttpConnection(QTcpSocket *socket, QObject *parent = nullptr);

    // Answers the request handed out last; the next one is read afterwards.
    void respond(const DevHttpResponse &response);
    // The request handed out last gets no answer; the connection stays open
    // until the peer gives up.
    void ignoreRequest();

signals:
    void requestReceived(DevHttpConnection *connection, const DevHttpRequest &request);
    void closed(DevHttpConnection *connection);

private:
    void readRequests();
    // Parses one complete request off the buffer; false when more bytes are needed.
    bool takeRequest(DevHttpRequest &request);
    void refuse(int status, const QByteArray &reason);

    QPointer<QTcpSocket> m_socket;
    QByteArray m_buffer;
    bool m_awaitingResponse = false;
    bool m_ignoring = false;
    bool m_keepAlive = true;
};
