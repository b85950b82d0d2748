#pragma once

#include "calendar/lessonrecord.h"

#include <QWidget>

class KvCourseList;
class QStackedWidget;

// The one main window with its course-list and live-class pages.
// Placeholder until the classroom window lands.
class KvBasicFrame : public QWidget
{
    Q_OBJECT

public:
    explicit KvBasicFrame(QWidget *parent = nullptr);
    ~KvBasicFrame() override;

    // The main window, or null outside its life.
    static KvBasicFrame *instance();

    void GoToCourseList();
    // Placeholder: logs, keeps the record and shows the live-class page.
    bool GoToClassRoom(LessonRecord record);
    // The record of the last class entered (placeholder, for tests).
    const LessonRecord &lastLesson() const { return m_lastLesson; }

    // Ask, then close the window; with `relaunch` the program starts again
    // once this process has let go of its single-instance guard.
    void confirmRestart(bool relaunch);
    void confirmExit(bool relaunch);

    KvCourseList *courseList() const { return m_courseList; }

signals:
    void toLivingTable();

private:
    void confirmClose(const QString &title, const QString &text, bool relaunch);

    QStackedWidget *m_pages;
    KvCourseList *m_courseList;
    LessonRecord m_lastLesson;
};
