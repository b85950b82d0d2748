#include "calendarservices.h"

#include <QDebug>

namespace {

CalendarServices *s_installed = nullptr;

} // namespace

void CalendarServices::enterClass(const LessonRecord &record)
{
    qWarning() << "[CalendarServices] no main window to enter the class of plan" << record.planId;
}

void CalendarServices::confirmExit(bool relaunch)
{
    qWarning() << "[CalendarServices] no main window to quit, relaunch:" << relaunch;
}

void CalendarServices::confirmRestart(bool relaunch)
{
    qWarning() << "[CalendarServices] no main window to restart, relaunch:" << relaunch;
}

void CalendarServices::checkUpgrade(const QString &accountType)
{
    qWarning() << "[CalendarServices] no self-update to check for" << accountType;
}

void CalendarServices::showUpgradeFinished(QWidget *parent, const std::function<void()> &showVersionInfo)
{
    Q_UNUSED(parent)
    Q_UNUSED(showVersionInfo)
    qWarning() << "[CalendarServices] no self-update to tell about the upgrade installed";
}

CalendarServices *CalendarServices::instance()
{
    static CalendarServices neutral;
    return s_installed ? s_installed : &neutral;
}

void CalendarServices::setInstance(CalendarServices *services)
{
    // Only the pointer is kept, so an installed object must be replaced, or reset with null,
    // before it is destroyed.
    s_installed = services;
}
