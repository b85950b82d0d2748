#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// One student's answer to the running question: name, user id, the answer
// as sent and the seconds from the post to the answer, all as text.
class StudentAnswerInfo
{
public:
    StudentAnswerInfo() = default;
    StudentAnswerInfo(const QString &name, const QString &uid, const QString &answer, const QString &answerTime);
    explicit StudentAnswerInfo(const QJsonObject &object);

    QString name() const;
    QString uid() const;
    QString answer() const;
    QString answerTime() const;
    void setName(const QString &name);

    QJsonObject object() const { return m_object; }

    // Two answers are the same student's when their user ids are equal.
    friend bool operator==(const StudentAnswerInfo &a, const StudentAnswerInfo &b) { return a.uid() == b.uid(); }
    friend bool operator!=(const StudentAnswerInfo &a, const StudentAnswerInfo &b) { return !(a == b); }

private:
    QJsonObject m_object;
};

Q_DECLARE_METATYPE(StudentAnswerInfo)
Q_DECLARE_METATYPE(StudentAnswerInfo *)
