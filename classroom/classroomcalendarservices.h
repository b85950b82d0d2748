#pragma once

#include "calendar/calendarservices.h"

// What the course-list pages ask of the classroom: the main window enters the
// lesson's class, quits or restarts, and the self-update checks for a newer
// version and tells what a finished upgrade brings. Installed by the main
// window for its lifetime.
class ClassroomCalendarServices : public CalendarServices
{
public:
    void enterClass(const LessonRecord &record) override;
    void confirmExit(bool relaunch) override;
    void confirmRestart(bool relaunch) override;
    void checkUpgrade(const QString &accountType) override;
    void showUpgradeFinished(QWidget *parent, const std::function<void()> &showVersionInfo) override;
    QWidget *dialogParent() const override;
};
