#pragma once

#include <QString>

// What the stand-in server prints of bodies and frames: the account tokens,
// passwords and codes in them replaced by "******", as the client's own log
// does. Works on any text, JSON or not, escaped or not.
class DevLogMask
{
public:
    static QString masked(const QString &text);
};
