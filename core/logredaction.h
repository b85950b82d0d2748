#pragma once

#include <QString>

// Hides secrets in a line before it reaches a log file: the values of the
// account token, passwords, SMS codes and picture codes, wherever a line
// shows them by name (JSON of requests, replies and channel frames, as is or
// quoted inside a debug string; "key=value" of URLs and forms; a name
// followed by its value). What goes over the wire is never changed.
class LogRedaction
{
public:
    static QString mask() { return QStringLiteral("******"); }
    // The names whose values are secret: "token", "userToken",
    // "user_from_token", "user_to_token", "password", "verifyCode",
    // "imgCode", "smsCode" and "random" (the picture code the server hands
    // out), in any letter case.
    static bool isSecretKey(const QString &key);
    static QString redact(const QString &line);
};
