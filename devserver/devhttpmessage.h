#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// One request of the small HTTP/1.1 subset the client speaks.
struct DevHttpRequest
{
    QByteArray method;
    // The target as sent, without the query.
    QString path;
    QByteArray query;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
    bool keepAlive = true;
};

struct DevHttpResponse
{
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("application/json; charset=utf-8");
    QByteArray body;
    // A broken transfer: the full length is announced, and the connection
    // closes after this many bytes of the body. -1 sends it all.
    int truncateAfter = -1;
    // A stalled transfer: the full length is announced, this many bytes of
    // the body come, and then nothing more while the connection stays open.
    // -1 sends it all.
    int stallAfter = -1;

    static DevHttpResponse json(const QByteArray &body, int status = 200)
    {
        DevHttpResponse response;
        response.status = status;
        response.body = body;
        return response;
    }
    static DevHttpResponse text(int status, const QByteArray &body)
    {
        DevHttpResponse response;
        response.status = status;
        response.contentType = QByteArrayLiteral("text/plain; charset=utf-8");
        response.body = body;
        return response;
    }
};
