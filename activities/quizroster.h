#pragma once

#include "service/studentrecord.h"

#include <QMap>
#include <QString>

// What the quick tests read of the class roster: the class's students (not
// visitors, not the teacher) as the messaging model keeps them.
namespace QuizRoster {

int studentCount();
// User id -> name of every student, in ascending user id.
QMap<int, QString> uidNameMap();
// The name of any roster record, visitors and removed students included;
// empty when the roster has no such user.
QString studentName(int uid);
StudentRecord studentRecord(int uid);
// The group's name, or "未知分组" when no group has that id.
QString groupNameOrUnknown(int groupId);
// The group's name, empty when no group has that id.
QString groupName(int groupId);

} // namespace QuizRoster
