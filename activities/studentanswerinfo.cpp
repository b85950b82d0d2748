/*
 * Keeps a student's answer as one JSON object that the getters read on each call, so other keys of
 * a received object stay in it and come back from object().
 */
#include "studentanswerinfo.h"

StudentAnswerInfo::StudentAnswerInfo(const QString &name, const QString &uid, const QString &answer,
                                     const QString &answerTime)
    : m_object{{QStringLiteral("name"), name},
               {QStringLiteral("uid"), uid},
               {QStringLiteral("answer"), answer},
               {QStringLiteral("answerTime"), answerTime}}
{}

StudentAnswerInfo::StudentAnswerInfo(const QJsonObject &object)
    : m_object(object)
{}

QString StudentAnswerInfo::name() const
{
    // A missing key or a value that is not a JSON string reads as an empty string.
    return m_object.value(QLatin1String("name")).toString();
}
QString StudentAnswerInfo::uid() const
{
    return m_object.value(QLatin1String("uid")).toString();
}
QString StudentAnswerInfo::answer() const
{
    return m_object.value(QLatin1String("answer")).toString();
}
QString StudentAnswerInfo::answerTime() const
{
    return m_object.value(QLatin1String("answerTime")).toString();
}

void StudentAnswerInfo::setName(const QString &name)
{
    m_object.insert(QStringLiteral("name"), name);
}
