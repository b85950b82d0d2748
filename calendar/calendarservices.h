#pragma once

#include "lessonrecord.h"

#include <functional>

class QWidget;

// What the course-list pages ask of the window around them: entering a
// lesson's class, leaving or restarting the program, the self-update check
// and its note after an upgrade, and the window their messages belong to.
// The classroom window installs its own answers; until then these neutral
// ones apply (nothing happens, logged).
class CalendarServices
{
public:
    virtual ~CalendarServices() = default;

    // Enters the live class of the lesson (the lesson card's button).
    virtual void enterClass(const LessonRecord &record);
    // Asks, then quits; with `relaunch` the program starts again.
    virtual void confirmExit(bool relaunch);
    virtual void confirmRestart(bool relaunch);
    // The settings page's "check for updates" for the account type.
    virtual void checkUpgrade(const QString &accountType);
    // Tells the teacher, modally over `parent`, what the upgrade just
    // installed brings; `showVersionInfo` runs when the teacher asks for the
    // version page.
    virtual void showUpgradeFinished(QWidget *parent, const std::function<void()> &showVersionInfo);
    // The window that owns the pages' message boxes; may be null.
    virtual QWidget *dialogParent() const { return nullptr; }

    static CalendarServices *instance();
    // Not owned; null restores the neutral answers.
    static void setInstance(CalendarServices *services);
};
