/*
 * Reads loosely typed JSON fields without reporting errors: input that cannot be used simply
 * becomes 0 or an empty object.
 */
#include "tzjsonfields.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace TzJson {

int intValue(const QJsonValue &value, NumberRule rule)
{
    if (value.isString())
        return rule == NumberRule::WholeOnly ? 0 : value.toString().toInt();
    if (!value.isDouble())
        return 0;
    double number = value.toDouble();
    if (rule == NumberRule::TextOrTruncated)
        number = std::trunc(number);
    // The range is tested on the double, because converting one that does not fit an int is
    // undefined: 2147483648 gives 0.
    const bool fits = number == std::trunc(number) && number >= std::numeric_limits<int>::min()
        && number <= std::numeric_limits<int>::max();
    return fits ? int(number) : 0;
}

QJsonObject contentObject(const QJsonValue &content)
{
    if (content.isObject())
        return content.toObject();
    return QJsonDocument::fromJson(content.toString().toUtf8()).object();
}

} // namespace TzJson
