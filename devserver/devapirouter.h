#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

// What an endpoint handler sees of a verified request.
struct DevApiRequest
{
    QString path;
    QJsonObject params;
    QString token;
    QJsonObject deviceInfo;
};

// The API's routing table: one handler per path after "interface/". A
// handler answers with the whole reply object {"code", "errMsg", "result", ...}.
class DevApiRouter
{
public:
    using Handler = std::function<QJsonObject(const DevApiRequest &request)>;

    // Application error codes of the stand-in server itself.
    enum ServerCode {
        MalformedBody = 4000,
        BadSignature = 4001,
        UnknownEndpoint = 4004,
    };

    void add(const QString &path, Handler handler);
    // Routes each path to a member function of `api`.
    template<typename Api>
    using Method = QJsonObject (Api::*)(const DevApiRequest &request);
    template<typename Api>
    void add(Api *api, std::initializer_list<std::pair<const char *, Method<Api>>> routes)
    {
        for (const auto &route : routes) {
            const Method<Api> method = route.second;
            add(QString::fromLatin1(route.first), [api, method](const DevApiRequest &r) { return (api->*method)(r); });
        }
    }
    bool contains(const QString &path) const { return m_handlers.contains(path); }
    QStringList paths() const { return m_handlers.keys(); }
    QJsonObject handle(const DevApiRequest &request) const;

    static QJsonObject success(const QJsonValue &result = QJsonObject());
    static QJsonObject failure(int code, const QString &message);

private:
    QHash<QString, Handler> m_handlers;
};
