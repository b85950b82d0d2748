#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

// The server sends the numbers of the red-packet replies as texts (and now
// and then as numbers): read either, base 10, 0 when it is not a number.
inline int jsonTextToInt(const QJsonValue &value)
{
    return value.toVariant().toString().toInt(nullptr, 10);
}
