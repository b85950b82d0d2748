/*
 * Turns one lesson object into typed values and gathers them into a LessonRecord with record().
 * The getters go through text() or wholeNumber(), so a missing key or a wrong JSON type gives an
 * empty string or 0 instead of an error.
 */
#include "lessonjson.h"

#include "service/tzjsonfields.h"

LessonJson::LessonJson(const QJsonObject &lesson)
    : m_lesson(lesson)
{}

QString LessonJson::text(const QJsonValue &value)
{
    // A number is not converted: 5 gives an empty text, "5" gives 5. A missing key comes here as
    // an undefined value and is empty too.
    return value.isString() ? value.toString() : QString();
}

QString LessonJson::text(const char *key) const
{
    return text(m_lesson.value(QLatin1String(key)));
}

int LessonJson::wholeNumber(const char *key) const
{
    return TzJson::intValue(m_lesson.value(QLatin1String(key)), TzJson::NumberRule::WholeOnly);
}

QString LessonJson::startTime() const
{
    return text("start_time");
}
QUrl LessonJson::thumb() const
{
    return QUrl(text("thumb"));
}
QString LessonJson::title() const
{
    return text("title");
}
QString LessonJson::className() const
{
    return text("class_name");
}
QString LessonJson::userTotal() const
{
    return text("userTotal");
}
QString LessonJson::num() const
{
    return text("num");
}
QString LessonJson::sectionName() const
{
    return text("section_name");
}
QString LessonJson::status() const
{
    return text("status");
}
QString LessonJson::sectionDesc() const
{
    return text("section_desc");
}
QString LessonJson::courseType() const
{
    return text("course_type");
}
int LessonJson::userType() const
{
    return wholeNumber("user_type");
}
int LessonJson::classId() const
{
    return wholeNumber("class_id");
}
int LessonJson::planId() const
{
    return wholeNumber("plan_id");
}
int LessonJson::courseId() const
{
    return wholeNumber("course_id");
}
QString LessonJson::type() const
{
    // Read as a number and kept as text: 3 becomes "3", while a missing key or the string "3"
    // becomes "0", which is a state code as well.
    return QString::number(wholeNumber("type"));
}
bool LessonJson::multiPlay() const
{
    return wholeNumber("play_mode") == 1;
}

LessonRecord LessonJson::record() const
{
    // The picture stays null; its address comes separately from thumb().
    LessonRecord record;
    record.startTime = startTime();
    record.status = status();
    record.type = type();
    record.classId = classId();
    record.courseId = courseId();
    record.planId = planId();
    record.courseType = courseType();
    record.userType = userType();
    record.multiPlay = multiPlay();
    record.title = title();
    record.className = className();
    record.userTotal = userTotal();
    record.num = num();
    record.sectionName = sectionName();
    record.sectionDesc = sectionDesc();
    return record;
}
