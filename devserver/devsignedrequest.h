#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The signed JSON body of an API request, as the server checks it: the key
// is recomputed over the "params" text exactly as it arrived, never over a
// re-serialised copy.
class DevSignedRequest
{
public:
    // Parses and verifies `body`; isValid() tells whether both succeeded.
    static DevSignedRequest parse(const QByteArray &body);

    // md5hex(md5hex(params text + time text + the shared key))
    static QByteArray sign(const QByteArray &paramsText, const QByteArray &timeText);

    bool isValid() const { return m_error == NoError; }
    enum Error { NoError, Malformed, BadKey };
    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    QJsonObject params() const { return m_params; }
    QByteArray rawParams() const { return m_rawParams; }
    QString token() const { return m_token; }
    QJsonObject deviceInfo() const { return m_deviceInfo; }
    qint64 time() const { return m_time; }

private:
    Error m_error = Malformed;
    QString m_errorString;
    QJsonObject m_params;
    QByteArray m_rawParams;
    QString m_token;
    QJsonObject m_deviceInfo;
    qint64 m_time = 0;
};
