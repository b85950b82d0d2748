/*
 * Answers HTTP requests on the loopback address: handle() passes a POST to handleApi() and tries a
 * GET against the prefix routes. An API request is first recorded, then announced by a signal, and
 * only then meets an injected fault or the router, so tests can count and inspect the requests
 * that fail as well. Each request must end in one respond() or ignoreRequest() call, at once or
 * from a timer, because the connection holds back the next request until then.
 */
#include "devhttpserver.h"

#include "devapirouter.h"
#include "devhttpconnection.h"
#include "devlogmask.h"
#include "devsignedrequest.h"

#include <QDebug>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>

namespace {

const QString kApiPrefix = QStringLiteral("interface/");

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Bodies as they may be printed: the stand-in server keeps secrets out of
// its log as the client does.
QString masked(const QByteArray &body)
{
    return DevLogMask::masked(QString::fromUtf8(body.left(64 * 1024)));
}

} // namespace

DevHttpServer::DevHttpServer(DevApiRouter &router, QObject *parent)
    : QObject(parent)
    , m_router(router)
{
    connect(&m_server, &QTcpServer::newConnection, this, &DevHttpServer::onNewConnection);
}

bool DevHttpServer::listen(quint16 port, QString *error)
{
    if (m_server.listen(QHostAddress::LocalHost, port))
        return true;
    if (error)
        *error = QStringLiteral("cannot listen on port %1: %2").arg(port).arg(m_server.errorString());
    return false;
}

void DevHttpServer::close()
{
    m_server.close();
    // Connections are children of this server, which is how they are found here. Deleting them
    // also cancels the timers of delayed answers, which have the connection as context. Routes,
    // faults and records stay for a later listen().
    const QList<DevHttpConnection *> connections = findChildren<DevHttpConnection *>();
    qDeleteAll(connections);
}

void DevHttpServer::addGetRoute(const QString &prefix, GetHandler handler)
{
    // Routes are tried in the order they were added and the first matching prefix wins, so a
    // longer prefix has to be added before a shorter one that covers it.
    m_getRoutes.append({prefix, std::move(handler)});
}

void DevHttpServer::injectFault(const QString &path, const DevFault &fault, int times)
{
    m_faults.append({path, fault, times});
}

QByteArray DevHttpServer::lastBody(const QString &path) const
{
    const QList<QByteArray> bodies = m_records.value(path).bodies;
    return bodies.isEmpty() ? QByteArray() : bodies.last();
}

QString DevHttpServer::apiPath(const QString &requestPath)
{
    // The first "interface/" counts: in "/x/interface/login" it starts at 3 and is 10 long, so
    // mid(13) gives "login". Without it the result is empty, which answerApi() reports as an
    // unknown endpoint.
    const int prefix = requestPath.indexOf(kApiPrefix);
    return prefix < 0 ? QString() : requestPath.mid(prefix + kApiPrefix.size());
}

void DevHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *connection = new DevHttpConnection(socket, this);
        connect(connection, &DevHttpConnection::requestReceived, this, &DevHttpServer::handle);
        // Deletion waits for the event loop because closed is emitted by the very object that is
        // to go.
        connect(connection, &DevHttpConnection::closed, connection, &QObject::deleteLater);
    }
}

void DevHttpServer::handle(DevHttpConnection *connection, const DevHttpRequest &request)
{
    if (request.method == "POST") {
        handleApi(connection, request);
        return;
    }
    if (request.method != "GET") {
        connection->respond(DevHttpResponse::text(405, "only GET and POST are served\n"));
        return;
    }
    for (const auto &route : qAsConst(m_getRoutes)) {
        if (request.path.startsWith(route.first)) {
            const DevHttpResponse response = route.second(request);
            log(QStringLiteral("GET %1 -> %2").arg(request.path).arg(response.status));
            connection->respond(response);
            return;
        }
    }
    log(QStringLiteral("GET %1 -> 404").arg(request.path));
    connection->respond(DevHttpResponse::text(404, "not found\n"));
}

void DevHttpServer::handleApi(DevHttpConnection *connection, const DevHttpRequest &request)
{
    const QString path = apiPath(request.path);
    record(path, request.body);
    if (m_verbosity >= 2)
        log(QStringLiteral("POST %1 %2").arg(path, masked(request.body)));
    // A slot connected directly runs before takeFault() below, so it can still inject a fault for
    // this same request.
    emit apiRequestReceived(path);

    DevFault fault;
    if (!takeFault(path, &fault)) {
        connection->respond(answerApi(path, request.body));
        return;
    }
    switch (fault.kind) {
    case DevFault::HttpStatus:
        log(QStringLiteral("POST %1 -> injected HTTP %2").arg(path).arg(fault.value));
        connection->respond(DevHttpResponse::text(fault.value, "injected failure\n"));
        break;
    case DevFault::NoAnswer:
        log(QStringLiteral("POST %1 -> injected silence").arg(path));
        connection->ignoreRequest();
        break;
    case DevFault::RawBody:
        log(QStringLiteral("POST %1 -> injected body %2").arg(path, QString::fromUtf8(fault.body.left(80))));
        connection->respond(DevHttpResponse::json(fault.body));
        break;
    case DevFault::AppError:
        log(QStringLiteral("POST %1 -> injected code %2").arg(path).arg(fault.value));
        connection->respond(DevHttpResponse::json(jsonBytes(DevApiRouter::failure(fault.value, fault.message))));
        break;
    case DevFault::LateStatus: {
        log(QStringLiteral("POST %1 -> injected HTTP %2 after %3 ms").arg(path).arg(fault.status).arg(fault.value));
        const int status = fault.status;
        // With the connection as context the timer is dropped when the connection is deleted, so
        // the lambda does not run on a dead pointer.
        QTimer::singleShot(fault.value, connection, [connection, status] {
            connection->respond(DevHttpResponse::text(status, "injected failure\n"));
        });
        break;
    }
    case DevFault::Delay: {
        // The request is only a reference and may be gone when the timer fires, hence the copy.
        // The router is asked after the wait, so the answer shows the state at that moment.
        const QByteArray body = request.body;
        QTimer::singleShot(fault.value, connection,
                           [this, connection, path, body] { connection->respond(answerApi(path, body)); });
        break;
    }
    }
}

// Checks the path, then the form of the body, then the key, and asks the router only when all
// three pass. Failures also travel as HTTP 200; the "code" in the JSON tells them apart.
DevHttpResponse DevHttpServer::answerApi(const QString &path, const QByteArray &body) const
{
    QJsonObject reply;
    const DevSignedRequest signedRequest = DevSignedRequest::parse(body);
    if (path.isEmpty()) {
        reply = DevApiRouter::failure(DevApiRouter::UnknownEndpoint,
                                      QStringLiteral("unknown endpoint: no \"interface/\" in the path"));
    } else if (signedRequest.error() == DevSignedRequest::Malformed) {
        reply = DevApiRouter::failure(DevApiRouter::MalformedBody, signedRequest.errorString());
    } else if (signedRequest.error() == DevSignedRequest::BadKey) {
        reply = DevApiRouter::failure(DevApiRouter::BadSignature, signedRequest.errorString());
    } else {
        reply = m_router.handle({path, signedRequest.params(), signedRequest.token(), signedRequest.deviceInfo()});
    }
    const int code = reply.value(QStringLiteral("code")).toInt();
    if (code == 0)
        log(QStringLiteral("POST %1 -> ok").arg(path));
    else
        log(QStringLiteral("POST %1 -> code %2 %3")
                .arg(path)
                .arg(code)
                .arg(reply.value(QStringLiteral("errMsg")).toString()));
    return DevHttpResponse::json(jsonBytes(reply));
}

// Plays the oldest fault that fits. With times = 2 the count goes 2, 1, 0 over two requests and
// the entry is removed at 0, while -1 is not counted down and stays.
bool DevHttpServer::takeFault(const QString &path, DevFault *fault)
{
    for (int i = 0; i < m_faults.size(); ++i) {
        InjectedFault &injected = m_faults[i];
        if (!injected.path.isEmpty() && injected.path != path)
            continue;
        *fault = injected.fault;
        if (injected.remaining > 0 && --injected.remaining == 0)
            m_faults.removeAt(i);
        return true;
    }
    return false;
}

// A body is kept even when it does not parse, and requests without "interface/" collect under the
// empty path.
void DevHttpServer::record(const QString &path, const QByteArray &body)
{
    Record &entry = m_records[path];
    entry.bodies.append(body);
    const DevSignedRequest signedRequest = DevSignedRequest::parse(body);
    entry.lastParams = signedRequest.params();
    entry.lastRawParams = signedRequest.rawParams();
    entry.lastToken = signedRequest.token();
}

void DevHttpServer::log(const QString &line) const
{
    if (m_verbosity >= 1)
        qInfo().noquote() << "[devserver]" << line;
}
