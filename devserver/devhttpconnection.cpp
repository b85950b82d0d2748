/*
 * Cuts the bytes arriving on one socket into HTTP/1.x requests and writes the answers back. One
 * request is handled at a time: it is announced by signal, and parsing pauses until respond() has
 * been called for it, while later bytes wait in the buffer. Malformed or oversized requests are
 * answered here and end the connection. An answer can also be cut short or left hanging on
 * purpose, to play network failures.
 */
#include "devhttpconnection.h"

#include <QDebug>
#include <QTcpSocket>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// The socket becomes a child, so it is deleted along with this object.
DevHttpConnection::DevHttpConnection(QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &DevHttpConnection::readRequests);
    connect(socket, &QTcpSocket::disconnected, this, [this] { emit closed(this); });
}

void DevHttpConnection::readRequests()
{
    if (!m_socket)
        return;
    m_buffer += m_socket->readAll();
    // Still reads from the socket, so that ignored data does not pile up.
    if (m_ignoring) {
        m_buffer.clear();
        return;
    }
    // The state is checked anew each round, since a slot may answer during the signal and thereby
    // close the socket.
    while (!m_awaitingResponse && m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        DevHttpRequest request;
        if (!takeRequest(request))
            return;
        // Set before the signal: respond() drops answers while no request is waiting, and a slot
        // may answer at once.
        m_awaitingResponse = true;
        m_keepAlive = request.keepAlive;
        emit requestReceived(this, request);
    }
}

// False means either "not complete yet" or "refused". An incomplete request stays in the buffer
// whole and is parsed from its start when more data comes.
bool DevHttpConnection::takeRequest(DevHttpRequest &request)
{
    const int headerEnd = m_buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (m_buffer.size() > MaxHeaderBytes)
            refuse(431, "request header too large");
        return false;
    }
    const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        refuse(400, "malformed request line");
        return false;
    }
    request.method = requestLine.at(0);
    const QByteArray target = requestLine.at(1);
    const int queryStart = target.indexOf('?');
    // "/a?b=1" splits into path "/a" and query "b=1"; neither is percent-decoded here.
    request.path = QString::fromUtf8(queryStart < 0 ? target : target.left(queryStart));
    request.query = queryStart < 0 ? QByteArray() : target.mid(queryStart + 1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0) {
            refuse(400, "malformed header line");
            return false;
        }
        // Lower-case names make the lookups below independent of the client's spelling. The first
        // colon splits, so a value may contain others.
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }

    const QByteArray connection = request.headers.value("connection").toLower();
    const bool http10 = requestLine.at(2) == "HTTP/1.0";
    // HTTP/1.0 closes unless asked to stay open; HTTP/1.1 stays open unless asked to close.
    request.keepAlive = http10 ? connection == "keep-alive" : connection != "close";

    if (request.headers.contains("transfer-encoding")) {
        refuse(501, "chunked request bodies are not supported");
        return false;
    }
    qint64 length = 0;
    if (request.headers.contains("content-length")) {
        bool ok = false;
        length = request.headers.value("content-length").toLongLong(&ok);
        if (!ok || length < 0) {
            refuse(400, "malformed Content-Length");
            return false;
        }
    } else if (request.method == "POST") {
        refuse(411, "POST without Content-Length");
        return false;
    }
    // Checked before waiting for the body, and while the length is still 64 bits wide; the casts
    // to int below rely on it.
    if (length > MaxBodyBytes) {
        refuse(413, "request body too large");
        return false;
    }
    const int bodyStart = headerEnd + 4;
    if (m_buffer.size() - bodyStart < length)
        return false;
    request.body = m_buffer.mid(bodyStart, int(length));
    // Removes exactly this request; what follows belongs to the next one.
    m_buffer.remove(0, bodyStart + int(length));
    return true;
}

// Does nothing when no request is waiting, so a second answer to the same request is dropped.
void DevHttpConnection::respond(const DevHttpResponse &response)
{
    if (!m_awaitingResponse || !m_socket)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    // Announces the full size even when less is sent: with a 100-byte body and truncateAfter 40,
    // the client gets 40 bytes and then the close.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += m_keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (response.truncateAfter >= 0) {
        m_socket->write(head + response.body.left(response.truncateAfter));
        m_awaitingResponse = false;
        m_socket->disconnectFromHost();
        return;
    }
    // Unlike truncation, this leaves the connection open, so the client keeps waiting for the
    // rest.
    if (response.stallAfter >= 0) {
        m_socket->write(head + response.body.left(response.stallAfter));
        m_awaitingResponse = false;
        // The rest never comes, so nothing the peer sends is answered.
        ignoreRequest();
        return;
    }
    m_socket->write(head + response.body);
    m_awaitingResponse = false;
    if (!m_keepAlive) {
        m_socket->disconnectFromHost();
        return;
    }
    // Requests already buffered bring no new readyRead, so parsing has to be resumed here.
    if (!m_buffer.isEmpty())
        readRequests();
}

void DevHttpConnection::ignoreRequest()
{
    m_ignoring = true;
    m_buffer.clear();
}

// Marks a request as waiting so that respond() accepts the answer, and turns keep-alive off so
// that it closes afterwards. The buffer is dropped because the start of a next request can no
// longer be relied on.
void DevHttpConnection::refuse(int status, const QByteArray &reason)
{
    qWarning().noquote() << "[devserver] refused a request:" << reason;
    m_awaitingResponse = true;
    m_keepAlive = false;
    m_buffer.clear();
    respond(DevHttpResponse::text(status, reason + '\n'));
}
