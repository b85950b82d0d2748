/*
 * Builds the signed JSON body of an API request and makes a masked copy of such a body for
 * logging. BuildSignedBody gathers token, device record and params, then has SignRequestParams
 * hash the compact params text with the time and the signing key. IsSecretRequestParam decides
 * which param values are masked, both in the debug output while building and in MaskedRequestBody.
 */
#include "tzsignedbody.h"

#include "tzendpoints.h"

#include "core/kvconfig.h"
#include "core/logredaction.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Shared with the school's server; compiled in on purpose, never configured.
const QByteArray kSigningKey = QByteArrayLiteral("wq5837261");

const QString kMask = LogRedaction::mask();

QByteArray md5Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// Only "imei" (the login UUID), "cv" and "uid" vary; the other fields are constants.
QJsonObject deviceRecord(const QString &version)
{
    return QJsonObject{
        {QStringLiteral("os"), QStringLiteral("p")},
        {QStringLiteral("osv"), QString()},
        {QStringLiteral("osvc"), 0},
        {QStringLiteral("udid"), QString()},
        {QStringLiteral("mac"), QString()},
        {QStringLiteral("ip"), QString()},
        {QStringLiteral("imsi"), QString()},
        {QStringLiteral("imei"), KvConfig::instance()->getLoginUUID()},
        {QStringLiteral("phone"), QString()},
        {QStringLiteral("p"), QString()},
        {QStringLiteral("m"), QString()},
        {QStringLiteral("d"), QString()},
        {QStringLiteral("n"), 0},
        {QStringLiteral("o"), 0},
        {QStringLiteral("rw"), 0},
        {QStringLiteral("rh"), 0},
        {QStringLiteral("jb"), 0},
        {QStringLiteral("cv"), version},
        {QStringLiteral("cvc"), 0},
        // toInt() gives 0 for an empty or non-numeric uid.
        {QStringLiteral("uid"), GetUserDataUid().toInt(nullptr, 10)},
    };
}

} // namespace

QByteArray SignRequestParams(const QByteArray &paramsJson, qint32 time)
{
    // For params {"a":1} at time 1700000000 the hashed text is {"a":1}1700000000 followed directly
    // by the key, with no separators.
    const QByteArray first = md5Hex(paramsJson + QString::number(time).toLocal8Bit() + kSigningKey);
    // The second round hashes the 32 hex characters of the first, not its 16 raw bytes.
    return md5Hex(first);
}

QByteArray BuildSignedBody(const QString &token, const TzRequestParams &params)
{
    return BuildSignedBody(token, params, static_cast<qint32>(QDateTime::currentDateTime().toTime_t()));
}

// The same time goes into the body and into the signature; two clock readings could differ and
// break the match.
QByteArray BuildSignedBody(const QString &token, const TzRequestParams &params, qint32 time)
{
    const QString version = QCoreApplication::applicationVersion();

    QJsonObject body;
    body.insert(QStringLiteral("u"), QStringLiteral("p"));
    body.insert(QStringLiteral("v"), version);
    body.insert(QStringLiteral("time"), time);
    body.insert(QStringLiteral("token"), token);
    body.insert(QStringLiteral("dinfo"), deviceRecord(version));

    QJsonObject paramObject;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        qDebug() << (IsSecretRequestParam(it.key()) ? QJsonValue(kMask) : it.value());
        paramObject.insert(it.key(), it.value());
    }
    body.insert(QStringLiteral("params"), paramObject);

    // QJsonObject keeps its keys sorted and Compact adds no whitespace, so this text equals the
    // params part of the final body.
    const QByteArray paramsJson = QJsonDocument(paramObject).toJson(QJsonDocument::Compact);
    body.insert(QStringLiteral("key"), QString::fromLatin1(SignRequestParams(paramsJson, time)));
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

bool IsSecretRequestParam(const QString &key)
{
    return LogRedaction::isSecretKey(key);
}

QString MaskedRequestBody(const QByteArray &body)
{
    QJsonObject document = QJsonDocument::fromJson(body).object();
    QJsonObject params = document.value(QStringLiteral("params")).toObject();
    bool masked = false;
    // An empty token stays visible as empty in the log.
    if (!document.value(QStringLiteral("token")).toString().isEmpty()) {
        document.insert(QStringLiteral("token"), kMask);
        masked = true;
    }
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (IsSecretRequestParam(it.key())) {
            it.value() = kMask;
            masked = true;
        }
    }
    // With nothing masked, the original text is returned rather than a re-serialised one.
    if (!masked)
        return QString::fromUtf8(body);
    // params is a copy, so its masked values reach the document only through this insert.
    document.insert(QStringLiteral("params"), params);
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
}
