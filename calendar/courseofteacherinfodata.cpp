#include "courseofteacherinfodata.h"

#include "lessonjson.h"

#include "service/tzhttpfnc.h"
#include "service/tzjsonfields.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>

CourseOfTeacherInfoData::CourseOfTeacherInfoData(QObject *parent)
    : QObject(parent)
{}

void CourseOfTeacherInfoData::UpdataCourseOfTeacherInfo()
{
    qWarning() << "--UpdataCourseOfTeacherInfo--";
    // The holder may be gone before the reply when its page closes first.
    QPointer<CourseOfTeacherInfoData> self(this);
    TzHttpFnc::instance()->GetTeacherTableListAsync(m_year, m_month,
                                                    [self](const QJsonObject &reply, const QString &errorText) {
                                                        if (self)
                                                            self->HandleReply(reply, errorText);
                                                    });
}

void CourseOfTeacherInfoData::HandleReply(const QJsonObject &reply, const QString &errorText)
{
    if (!errorText.isEmpty()) {
        qWarning() << "[CourseOfTeacherInfoData] month request failed:" << errorText;
        m_data = QJsonObject();
        emit dataquestfinished();
        return;
    }

    const QJsonObject month = TzHttpFnc::GetResultObject(reply);
    qDebug() << month;
    qWarning() << "objs:" << month;
    m_data = month;
    m_status = month.isEmpty() ? 0 : 1;
    emit dataquestfinished();
}

DayLessons CourseOfTeacherInfoData::GetDayLessons(int day) const
{
    DayLessons result;
    result.day = day;
    if (m_status != 1)
        return result;

    const QJsonObject entry = m_data.value(QString::number(day)).toObject();
    if (TzJson::intValue(entry.value(QStringLiteral("flag")), TzJson::NumberRule::WholeOnly) != 1)
        return result;

    const QJsonArray lessons = entry.value(QStringLiteral("data")).toArray();
    for (const QJsonValue &value : lessons) {
        if (!value.isObject())
            continue;
        const QJsonObject lesson = value.toObject();
        const LessonJson reader(lesson);
        // Recorded courses have no live class to enter.
        if (reader.courseType().toInt() == 2)
            continue;
        // Before the first lesson that does not start earlier, so that of two
        // lessons at the same time the later one in the reply comes first.
        const QString start = reader.startTime();
        auto position = result.lessons.begin();
        while (position != result.lessons.end() && LessonJson(*position).startTime() < start)
            ++position;
        result.lessons.insert(position, lesson);
    }
    result.hasLessons = 1;
    result.count = result.lessons.size();
    return result;
}
