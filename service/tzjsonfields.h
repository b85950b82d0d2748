#pragma once

#include <QJsonObject>
#include <QJsonValue>

// Reading the fields of the server's and the channel's JSON, which send some
// numbers as text and some objects as JSON text.
namespace TzJson {

// Which forms of a number a reply's field is read in; any other value
// (null, a bool, other text, a number that does not fit an int) reads 0.
enum class NumberRule {
    // Decimal text, or a JSON number with a whole value (12.5 reads 0).
    TextOrWhole,
    // Decimal text, or a JSON number cut to its whole part (12.5 reads 12).
    TextOrTruncated,
    // Only a JSON number with a whole value; text, even "12", reads 0.
    WholeOnly,
};

// A number that may also come as decimal text (white space around it is
// allowed), read by `rule`.
int intValue(const QJsonValue &value, NumberRule rule = NumberRule::TextOrWhole);
// A message's content: an object, or JSON text of one; empty otherwise.
QJsonObject contentObject(const QJsonValue &content);

} // namespace TzJson
