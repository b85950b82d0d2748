#pragma once

#include "studentanswerinfo.h"

#include <QHash>
#include <QMap>
#include <QVector>

// Answers in the order they were added, found by the student's user id, so
// that the tally can ask for or drop one student without walking the list.
// Two answers are the same student's when their user id texts convert to
// the same int.
class AnswersByStudent
{
public:
    using const_iterator = QMap<quint64, StudentAnswerInfo>::const_iterator;

    void append(const StudentAnswerInfo &answer);
    bool containsStudent(int uid) const { return m_positions.contains(uid); }
    // Drops every answer of that student.
    void removeStudent(int uid);
    void clear();

    const_iterator begin() const { return m_answers.cbegin(); }
    const_iterator end() const { return m_answers.cend(); }

private:
    // Keyed by a running number, so that the map keeps the order of adding.
    QMap<quint64, StudentAnswerInfo> m_answers;
    QHash<int, QVector<quint64>> m_positions;
    quint64 m_next = 0;
};
