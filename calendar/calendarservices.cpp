#include "calendarservices.h"

#include <QDebug>

namespace {

CalendarServices *s_installed = nullptr;

} // namespace

void CalendarServices::enterClass(const LessonRecord &record)
{
    qWarning() << "[CalendarServices] no main window to enter the class of plan" << record.planId;
}

void CalendarServices::confirmExit(bool ask)
{
    qWarning() << "[CalendarServices] no main window to quit, ask:" << ask;
}

void CalendarServices::confirmRestart(bool ask)
{
    qWarning() << "[CalendarServices] no main window to restart, ask:" << ask;
}

void CalendarServices::checkUpgrade(const QString &accountType)
{
    qWarning() << "[CalendarServices] no self-update to check for" << accountType;
}

CalendarServices *CalendarServices::instance()
{
    static CalendarServices neutral;
    return s_installed ? s_installed : &neutral;
}

void CalendarServices::setInstance(CalendarServices *services)
{
    s_installed = services;
}
