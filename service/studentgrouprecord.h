#pragma once

#include <QString>

// One student group of the class, as the group list reply names it.
struct StudentGroupRecord
{
    QString groupId;
    QString groupName;
    int type = 0;
};
