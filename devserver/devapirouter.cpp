/*
 * Looks up a request's path in a hash of handlers and returns the reply object of the one found,
 * or an UnknownEndpoint failure.
 */
#include "devapirouter.h"

#include <QStringList>

void DevApiRouter::add(const QString &path, Handler handler)
{
    // Adding a path again replaces its earlier handler.
    m_handlers.insert(path, std::move(handler));
}

QJsonObject DevApiRouter::handle(const DevApiRequest &request) const
{
    const auto handler = m_handlers.constFind(request.path);
    if (handler == m_handlers.constEnd())
        return failure(UnknownEndpoint, QStringLiteral("unknown endpoint: %1").arg(request.path));
    return handler.value()(request);
}

QJsonObject DevApiRouter::success(const QJsonValue &result)
{
    return QJsonObject{
        {QStringLiteral("code"), 0}, {QStringLiteral("errMsg"), QString()}, {QStringLiteral("result"), result}};
}

// Unlike success(), the reply carries no "result" member.
QJsonObject DevApiRouter::failure(int code, const QString &message)
{
    return QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("errMsg"), message}};
}
