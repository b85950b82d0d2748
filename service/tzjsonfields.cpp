#include "tzjsonfields.h"

#include <QJsonDocument>

namespace TzJson {

int intValue(const QJsonValue &value)
{
    return value.isString() ? value.toString().toInt() : value.toInt();
}

QJsonObject contentObject(const QJsonValue &content)
{
    if (content.isObject())
        return content.toObject();
    return QJsonDocument::fromJson(content.toString().toUtf8()).object();
}

} // namespace TzJson
