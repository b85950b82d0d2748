#include "classroomcalendarservices.h"

#include "kvbasicframe.h"

#include "signin/upgrademanager.h"

void ClassroomCalendarServices::enterClass(const LessonRecord &record)
{
    if (KvBasicFrame *frame = KvBasicFrame::instance())
        frame->GoToClassRoom(record);
    else
        CalendarServices::enterClass(record);
}

void ClassroomCalendarServices::confirmExit(bool ask)
{
    if (KvBasicFrame *frame = KvBasicFrame::instance())
        frame->confirmExit(ask);
}

void ClassroomCalendarServices::confirmRestart(bool ask)
{
    if (KvBasicFrame *frame = KvBasicFrame::instance())
        frame->confirmRestart(ask);
}

void ClassroomCalendarServices::checkUpgrade(const QString &accountType)
{
    UpgradeManager upgrade(accountType, nullptr);
    upgrade.checkUpgrade();
}

QWidget *ClassroomCalendarServices::dialogParent() const
{
    return KvBasicFrame::instance();
}
