/*
 * Passes the course list's requests on to the main window, which is looked up afresh on each call,
 * and handles the upgrade check and its closing dialog itself. Without a main window, entering a
 * class falls back to the base class, and exit and restart do nothing.
 */
#include "classroomcalendarservices.h"

#include "kvbasicframe.h"

#include "signin/finishdialog.h"
#include "signin/upgrademanager.h"

void ClassroomCalendarServices::enterClass(const LessonRecord &record)
{
    if (KvBasicFrame *frame = KvBasicFrame::instance())
        frame->GoToClassRoom(record);
    else
        CalendarServices::enterClass(record);
}

void ClassroomCalendarServices::confirmExit(bool relaunch)
{
    if (KvBasicFrame *frame = KvBasicFrame::instance())
        frame->confirmExit(relaunch);
}

void ClassroomCalendarServices::confirmRestart(bool relaunch)
{
    if (KvBasicFrame *frame = KvBasicFrame::instance())
        frame->confirmRestart(relaunch);
}

void ClassroomCalendarServices::checkUpgrade(const QString &accountType)
{
    UpgradeManager upgrade(accountType, nullptr);
    upgrade.checkUpgrade();
}

void ClassroomCalendarServices::showUpgradeFinished(QWidget *parent, const std::function<void()> &showVersionInfo)
{
    FinishDialog dialog(parent);
    // The dialog is also the connection's context, so the callback cannot run once the dialog is
    // destroyed.
    QObject::connect(&dialog, &FinishDialog::ShowVersionInfo, &dialog, showVersionInfo);
    dialog.exec();
}

QWidget *ClassroomCalendarServices::dialogParent() const
{
    return KvBasicFrame::instance();
}
