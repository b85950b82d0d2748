#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>

// The signed JSON document that every API request posts:
// {"dinfo":{...},"key":"...","params":{...},"time":...,"token":"...","u":"p","v":"..."}
// The server recomputes "key" from the "params" text it receives, so the
// body must go out byte for byte as built here.

using TzRequestParams = QMap<QString, QJsonValue>;

QByteArray BuildSignedBody(const QString &token, const TzRequestParams &params);
// The same at a given time (Unix seconds).
QByteArray BuildSignedBody(const QString &token, const TzRequestParams &params, qint32 time);

// md5hex(md5hex(paramsJson + decimal time + signing key)), 32 lower-case hex digits.
QByteArray SignRequestParams(const QByteArray &paramsJson, qint32 time);

// Values that must never reach a log file: passwords and SMS codes.
bool IsSecretRequestParam(const QString &key);
// A request body as it may be logged, with its secret params masked. The
// body on the wire is never changed.
QString MaskedRequestBody(const QByteArray &body);
