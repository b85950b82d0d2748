#pragma once

#include "calendar/calendarservices.h"

// What the course-list pages ask of the classroom: the main window enters the
// lesson's class, quits or restarts, and the self-update checks for a newer
// version. Installed by the main window for its lifetime.
class ClassroomCalendarServices : public CalendarServices
{
public:
    void enterClass(const LessonRecord &record) override;
    void confirmExit(bool ask) override;
    void confirmRestart(bool ask) override;
    void checkUpgrade(const QString &accountType) override;
    QWidget *dialogParent() const override;
};
