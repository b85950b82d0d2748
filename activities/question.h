#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One question of the lesson's question bank, kept as the JSON object the
// server sent. Accessors read a missing key as empty text.
class Question
{
public:
    Question() = default;
    explicit Question(const QJsonObject &object);
    // A question known only by its plan exam id.
    explicit Question(const QString &planExamId);

    QString questionId() const;
    QString descText() const;
    QString pkExamUseQuestion() const;
    // Falls back to the exam-use id when the object has no plan exam id.
    QString planExamId() const;
    QString type() const;
    // The right answer: "answer" when present, else the right entries joined with ",".
    QString answer() const;
    QStringList answerList() const;
    // The answer entries as indented JSON without line breaks.
    QString answerListText() const;
    // The right answers: the answer entries for type 3, else the trimmed "resultArr".
    QStringList resultList() const;

    QJsonObject object() const { return m_object; }

    friend bool operator==(const Question &a, const Question &b) { return a.planExamId() == b.planExamId(); }
    friend bool operator!=(const Question &a, const Question &b) { return !(a == b); }

private:
    QString text(const char *key) const;

    QJsonObject m_object;
};

Q_DECLARE_METATYPE(Question)
