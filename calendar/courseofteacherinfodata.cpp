#include "courseofteacherinfodata.h"

#include "lessonjson.h"

#include "service/tzhttpfnc.h"
#include "service/tzjsonfields.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>

#include <algorithm>
#include <vector>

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
    // Both lines show the month as QDebug writes it; a month of many lessons
    // takes long to write out, so that is done once.
    QString shown;
    QDebug(&shown).nospace() << month;
    qDebug().noquote() << shown;
    qWarning().noquote() << "objs:" << shown;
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
    struct Kept
    {
        QString start;
        QJsonObject lesson;
    };
    std::vector<Kept> kept;
    kept.reserve(lessons.size());
    // Taken from the end, so that the stable sort below puts the later of two
    // lessons at the same time first.
    for (int i = lessons.size() - 1; i >= 0; --i) {
        const QJsonValue value = lessons.at(i);
        if (!value.isObject())
            continue;
        const QJsonObject lesson = value.toObject();
        const LessonJson reader(lesson);
        // Recorded courses have no live class to enter.
        if (reader.courseType().toInt() == 2)
            continue;
        kept.push_back({reader.startTime(), lesson});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.start < b.start; });
    result.lessons.reserve(int(kept.size()));
    for (const Kept &lesson : kept)
        result.lessons.append(lesson.lesson);
    result.hasLessons = 1;
    result.count = result.lessons.size();
    return result;
}
