#pragma once

#include <QString>

// A failure the HTTP side plays instead of (or before) a normal answer.
struct DevFault
{
    enum Kind {
        HttpStatus, // answers with this HTTP status and no JSON
        NoAnswer,   // reads the request and never answers
        NotJson,    // answers HTTP 200 with a body that is not JSON
        Delay,      // answers normally after `value` milliseconds
        AppError,   // answers HTTP 200 with {"code": value, "errMsg": message}
    };

    Kind kind = HttpStatus;
    int value = 500;
    QString message;

    static DevFault httpStatus(int status) { return {HttpStatus, status, QString()}; }
    static DevFault noAnswer() { return {NoAnswer, 0, QString()}; }
    static DevFault notJson() { return {NotJson, 0, QString()}; }
    static DevFault delay(int milliseconds) { return {Delay, milliseconds, QString()}; }
    static DevFault appError(int code, const QString &message) { return {AppError, code, message}; }
};
