#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>

// One lesson of the calendar, as the lesson card shows it and hands it on to
// the main window to enter the lesson's live class. A plain value.
class LessonRecord
{
public:
    QString startTime;
    QPixmap picture; // null until the lesson's picture has arrived
    QString title;
    QString className;
    QString userTotal;
    QString num; // number of sections
    QString sectionName;
    QString status; // the server's own wording of the lesson's state
    QString sectionDesc;
    QString courseType; // "3" is an offline class
    int userType = 0;   // 1 teaches the lesson; any other role manages it
    int classId = 0;
    int planId = 0;
    int courseId = 0;
    QString type; // lesson state code, "0" to "4"
    bool multiPlay = false;
};

Q_DECLARE_METATYPE(LessonRecord)
