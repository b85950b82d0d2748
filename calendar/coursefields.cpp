/*
 * Reads course, lesson and student fields out of the server's JSON objects, keeping no state.
 * Numeric getters go through TzJson::intValue, text getters through text(), which also accepts
 * numbers, and nested lists through objects(). Callers therefore need not know whether a value
 * came as a string or as a number.
 */
#include "coursefields.h"

#include "service/tzjsonfields.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace {

QJsonValue field(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key));
}

} // namespace

// Anything but an array gives an empty list, and array items that are not objects are dropped, so
// the result may be shorter than the array.
QList<QJsonObject> CourseFields::objects(const QJsonValue &value)
{
    QList<QJsonObject> result;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &item : array) {
        if (item.isObject())
            result << item.toObject();
    }
    return result;
}

// Values that are neither number nor string, such as null or a missing key, give an empty string.
QString CourseFields::text(const QJsonValue &value)
{
    if (value.isDouble()) {
        // Phone numbers and ids pass for numbers too; they are written out whole.
        const double number = value.toDouble();
        // Without this branch 13800138000 would come out as "1.38001e+10", since QString::number
        // keeps six significant digits of a double. Below 1e15 a double holds every whole number
        // exactly and the cast to qint64 cannot overflow.
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number);
    }
    return value.toString();
}

QString CourseFields::GetCourseId(const QJsonObject &object)
{
    return QString::number(TzJson::intValue(field(object, "courseId"), TzJson::NumberRule::TextOrTruncated));
}

QString CourseFields::GetCourseName(const QJsonObject &object)
{
    return text(field(object, "courseName"));
}

int CourseFields::GetCourseType(const QJsonObject &object)
{
    return TzJson::intValue(field(object, "courseType"), TzJson::NumberRule::TextOrTruncated);
}

QString CourseFields::GetCourseTypeText(const QJsonObject &object)
{
    return QString::number(GetCourseType(object));
}

QUrl CourseFields::GetCourseImg(const QJsonObject &object)
{
    return QUrl(text(field(object, "courseImg")));
}

QString CourseFields::GetSubname(const QJsonObject &object)
{
    return text(field(object, "subname"));
}

int CourseFields::GetTeacherId(const QJsonObject &object)
{
    return TzJson::intValue(field(object, "teacherId"), TzJson::NumberRule::TextOrTruncated);
}

int CourseFields::GetPlanId(const QJsonObject &object)
{
    return TzJson::intValue(field(object, "planId"), TzJson::NumberRule::TextOrTruncated);
}

int CourseFields::GetStatus(const QJsonObject &object)
{
    return TzJson::intValue(field(object, "status"), TzJson::NumberRule::TextOrTruncated);
}

QString CourseFields::GetStartTime(const QJsonObject &object)
{
    return text(field(object, "startTime"));
}

QString CourseFields::GetSectionName(const QJsonObject &object)
{
    return text(field(object, "sectionName"));
}

QString CourseFields::GetSectionDesc(const QJsonObject &object)
{
    return text(field(object, "sectionDesc"));
}

QString CourseFields::GetSectionNum(const QJsonObject &object)
{
    return QString::number(TzJson::intValue(field(object, "sectionNum"), TzJson::NumberRule::TextOrTruncated));
}

// Unlike the course id, this one is not passed through an int, so an id with letters or leading
// zeros stays as sent.
QString CourseFields::GetClassId(const QJsonObject &object)
{
    return text(field(object, "classId"));
}

QString CourseFields::GetClassName(const QJsonObject &object)
{
    return text(field(object, "className"));
}

QString CourseFields::GetAddress(const QJsonObject &object)
{
    return text(field(object, "address"));
}

QString CourseFields::GetUserName(const QJsonObject &object)
{
    return text(field(object, "userName"));
}

QString CourseFields::GetSex(const QJsonObject &object)
{
    return text(field(object, "sex"));
}

QString CourseFields::GetMobile(const QJsonObject &object)
{
    return text(field(object, "mobile"));
}

QList<QJsonObject> CourseFields::GetClassList(const QJsonObject &object)
{
    return objects(field(object, "classList"));
}

// Returns -1 for a day before today, 0 for today, 1 for a later day and -2 when the start time
// holds no valid date.
int CourseFields::CompareStartDateWithToday(const QJsonObject &object, const QDate &today)
{
    // Only the date part counts: "2024-03-05 19:00:00" is cut to "2024-03-05", so a lesson that
    // ended earlier today still gives 0. An unpadded "2024-3-5" does not fit the format and ends
    // in -2.
    const QString day = GetStartTime(object).left(10);
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return -2;
    if (day == today.toString(QStringLiteral("yyyy-MM-dd")))
        return 0;
    return date > today ? 1 : -1;
}
