/*
 * Reads the stored JSON object anew on each call and caches nothing. Most accessors go through
 * text(), while the lists convert their entries one by one, and answer() builds on them when the
 * object has no answer of its own.
 */
#include "question.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

Question::Question(const QJsonObject &object)
    : m_object(object)
{}

Question::Question(const QString &planExamId)
    : m_object{{QStringLiteral("plan_exam_id"), planExamId}}
{}

QString Question::text(const char *key) const
{
    // Going through QVariant lets a number such as 3 read as "3"; QJsonValue::toString() would
    // give empty text for it.
    return m_object.value(QLatin1String(key)).toVariant().toString();
}

QString Question::questionId() const
{
    return text("questionId");
}
QString Question::descText() const
{
    return text("descText");
}
QString Question::pkExamUseQuestion() const
{
    return text("pkExamUseQuestion");
}
QString Question::type() const
{
    return text("type");
}

QString Question::planExamId() const
{
    // Tests for the key, not for its text: a plan exam id that is present but empty is returned
    // empty. Equality of questions rests on this result.
    if (!m_object.contains(QLatin1String("plan_exam_id")))
        return pkExamUseQuestion();
    return text("plan_exam_id");
}

QString Question::answer() const
{
    if (m_object.contains(QLatin1String("answer")))
        return text("answer");
    // For a type other than 3, a "resultArr" of " A" and "C " gives "A,C".
    return resultList().join(QLatin1Char(','));
}

QStringList Question::answerList() const
{
    QStringList entries;
    for (const QJsonValue &entry : m_object.value(QLatin1String("answerArr")).toArray())
        entries << entry.toVariant().toString();
    return entries;
}

QString Question::answerListText() const
{
    const QJsonArray entries = m_object.value(QLatin1String("answerArr")).toArray();
    // Only the line breaks go, the indentation stays: two entries A and B give [    "A",    "B"].
    return QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Indented)).remove(QLatin1Char('\n'));
}

QStringList Question::resultList() const
{
    // A missing or non-numeric type converts to 0 and so takes the "resultArr" path.
    if (type().toInt() == 3)
        return answerList();
    QStringList entries;
    for (const QJsonValue &entry : m_object.value(QLatin1String("resultArr")).toArray())
        entries << entry.toVariant().toString().trimmed();
    return entries;
}
