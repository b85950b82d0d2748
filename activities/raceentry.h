#pragma once

#include <QString>

// One student's buzz in the contest, in the order it arrived.
struct RaceEntry
{
    int uid = 0;
    QString thumb;
    QString name;
    QString groupName;
    QString timeText; // "%1 s", whole seconds from the start of the race
};
