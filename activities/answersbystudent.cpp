/*
 * Keeps two containers in step: the answers by running position, and each student's positions by
 * id.
 */
#include "answersbystudent.h"

void AnswersByStudent::append(const StudentAnswerInfo &answer)
{
    // Positions are not reused after a removal, so a new answer sorts last.
    const quint64 position = m_next++;
    m_answers.insert(position, answer);
    m_positions[answer.uid().toInt()].append(position);
}

void AnswersByStudent::removeStudent(int uid)
{
    const auto it = m_positions.find(uid);
    if (it == m_positions.end())
        return;
    for (quint64 position : qAsConst(it.value()))
        m_answers.remove(position);
    m_positions.erase(it);
}

void AnswersByStudent::clear()
{
    m_answers.clear();
    m_positions.clear();
    m_next = 0;
}
