#include "quizroster.h"

#include "service/tzwebsocketmode.h"

#include <QCoreApplication>

namespace QuizRoster {

int studentCount()
{
    return TzWebsocketMode::instance()->GetStudentCount();
}

QMap<int, QString> uidNameMap()
{
    QMap<int, QString> names;
    for (const StudentRecord &record : TzWebsocketMode::instance()->GetStudents())
        names.insert(record.uid, record.name);
    return names;
}

QString studentName(int uid)
{
    // Any record of the roster: a visitor or a removed student who answers
    // has a name too. Limited to the class's students, such an answer was
    // listed, counted and ranked without a name.
    return TzWebsocketMode::instance()->GetStudentRecord(uid).name;
}

StudentRecord studentRecord(int uid)
{
    return TzWebsocketMode::instance()->GetStudentRecord(uid);
}

QString groupName(int groupId)
{
    return TzWebsocketMode::instance()->GetGroupNameById(groupId);
}

QString groupNameOrUnknown(int groupId)
{
    for (const StudentGroupRecord &group : TzWebsocketMode::instance()->GetStudentGroups()) {
        bool ok = false;
        if (group.groupId.toInt(&ok) == groupId && ok)
            return group.groupName;
    }
    return QCoreApplication::translate("QuizRoster", "未知分组");
}

} // namespace QuizRoster
