#pragma once

#include <QJsonObject>
#include <QString>

class QRandomGenerator;

// What a simulated student answers to a posted question (the content of a
// 1016 message): the right answer or a plausible wrong one, in the form the
// question kind asks for (option letters, "A"/"B" for true or false, a text
// for a blank).
namespace DevQuizAnswers {

// The right answer as a student types it (the teacher's wire form decoded).
QString rightAnswer(const QJsonObject &question);
QString answerFor(const QJsonObject &question, bool right, QRandomGenerator &random);

} // namespace DevQuizAnswers
