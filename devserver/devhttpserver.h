#pragma once

#include "devfault.h"
#include "devhttpmessage.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>

#include <functional>

class DevApiRouter;
class DevHttpConnection;

// The HTTP side of the stand-in server: signed API requests (POST, routed on
// the path after "interface/") and plain downloads (GET, routed by prefix).
// It records what arrives and plays injected failures for tests.
class DevHttpServer : public QObject
{
    Q_OBJECT

public:
    using GetHandler = std::function<DevHttpResponse(const DevHttpRequest &request)>;

    explicit DevHttpServer(DevApiRouter &router, QObject *parent = nullptr);

    // Listens on the loopback address; port 0 picks a free one.
    bool listen(quint16 port, QString *error = nullptr);
    void close();
    quint16 port() const { return m_server.serverPort(); }
    bool isListening() const { return m_server.isListening(); }

    void addGetRoute(const QString &prefix, GetHandler handler);
    // 0 quiet, 1 a line a request, 2 also the bodies (secrets masked).
    void setVerbosity(int verbosity) { m_verbosity = verbosity; }

    // The next `times` requests to `path` (every endpoint when empty) play
    // `fault`; -1 plays it until clearFaults().
    void injectFault(const QString &path, const DevFault &fault, int times = 1);
    void clearFaults() { m_faults.clear(); }

    // What arrived per endpoint path ("course/teachertable"), faulted or not.
    int hits(const QString &path) const { return m_records.value(path).bodies.size(); }
    QList<QByteArray> bodies(const QString &path) const { return m_records.value(path).bodies; }
    QByteArray lastBody(const QString &path) const;
    QJsonObject lastParams(const QString &path) const { return m_records.value(path).lastParams; }
    QByteArray lastRawParams(const QString &path) const { return m_records.value(path).lastRawParams; }
    QString lastToken(const QString &path) const { return m_records.value(path).lastToken; }
    void clearRecords() { m_records.clear(); }

    // The endpoint path of a request path ("/127.0.0.1/interface/login" -> "login").
    static QString apiPath(const QString &requestPath);

signals:
    // A request to an API endpoint was recorded (before it is answered).
    void apiRequestReceived(const QString &path);

private:
    struct Record
    {
        QList<QByteArray> bodies;
        QJsonObject lastParams;
        QByteArray lastRawParams;
        QString lastToken;
    };
    struct InjectedFault
    {
        QString path;
        DevFault fault;
        int remaining;
    };

    void onNewConnection();
    void handle(DevHttpConnection *connection, const DevHttpRequest &request);
    void handleApi(DevHttpConnection *connection, const DevHttpRequest &request);
    DevHttpResponse answerApi(const QString &path, const QByteArray &body) const;
    bool takeFault(const QString &path, DevFault *fault);
    void record(const QString &path, const QByteArray &body);
    void log(const QString &line) const;

    QTcpServer m_server;
    DevApiRouter &m_router;
    QList<QPair<QString, GetHandler>> m_getRoutes;
    QList<InjectedFault> m_faults;
    QHash<QString, Record> m_records;
    int m_verbosity = 0;
};
