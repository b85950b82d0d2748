#pragma once

#include "calendar/lessonrecord.h"

#include <QObject>

class QJsonObject;
class QWidget;

// Loads the class of a lesson before its live-class page opens: the course
// information (teacher and title), the student groups and the students, the
// last one answered later. One load at a time, across the program.
class ClassLoader : public QObject
{
    Q_OBJECT

public:
    // `dialogParent` owns the loader's message boxes.
    explicit ClassLoader(QWidget *dialogParent);

    // Sends the three requests; false while another load runs.
    bool load(const LessonRecord &record);

signals:
    // The load took the busy name and begins.
    void started();
    void titleLoaded(const QString &courseName, const QString &className, const QString &sectionName);
    void titleFailed();
    // The students are in the roster and the class's ids are set.
    void studentsLoaded();
    void studentsFailed();

private:
    // One of the three steps is done; the last frees the busy name.
    void finishStep();
    void onStudentListReply(const LessonRecord &record, const QJsonObject &reply, const QString &errorText);

    QWidget *m_dialogParent;
    int m_stepsLeft = 0;
};
