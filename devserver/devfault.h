#pragma once

#include <QByteArray>
#include <QString>

// A failure the HTTP side plays instead of (or before) a normal answer.
struct DevFault
{
    enum Kind {
        HttpStatus, // answers with this HTTP status and no JSON
        NoAnswer,   // reads the request and never answers
        RawBody,    // answers HTTP 200 with `body` as it stands (not JSON, an array...)
        Delay,      // answers normally after `value` milliseconds
        AppError,   // answers HTTP 200 with {"code": value, "errMsg": message}
        LateStatus, // answers with HTTP status `status` after `value` milliseconds
    };

    Kind kind = HttpStatus;
    int value = 500;
    QString message;
    QByteArray body;
    int status = 0;

    static DevFault httpStatus(int status) { return {HttpStatus, status, QString(), QByteArray()}; }
    static DevFault noAnswer() { return {NoAnswer, 0, QString(), QByteArray()}; }
    static DevFault rawBody(const QByteArray &body) { return {RawBody, 0, QString(), body}; }
    static DevFault notJson() { return rawBody(QByteArrayLiteral("<html>this is not JSON</html>")); }
    static DevFault delay(int milliseconds) { return {Delay, milliseconds, QString(), QByteArray()}; }
    static DevFault appError(int code, const QString &message) { return {AppError, code, message, QByteArray()}; }
    static DevFault lateStatus(int milliseconds, int status)
    {
        return {LateStatus, milliseconds, QString(), QByteArray(), status};
    }
};
