#pragma once

#include <QJsonObject>
#include <QJsonValue>

// Reading the fields of the server's and the channel's JSON, which send some
// numbers as text and some objects as JSON text.
namespace TzJson {

// A number that may also come as decimal text.
int intValue(const QJsonValue &value);
// A message's content: an object, or JSON text of one; empty otherwise.
QJsonObject contentObject(const QJsonValue &content);

} // namespace TzJson
