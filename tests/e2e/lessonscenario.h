#pragma once

// A teacher's lesson, played from outside through the real programs: the
// stand-in server runs with its simulated students, the client is driven by
// X input events (xdotool), and every step reads its result from what the
// server saw, from the screen and from the client's log.
//
// The steps run in the order of a lesson. Each group of steps lives in a
// source file of its own and uses the driving helpers declared here; a step
// that fails leaves a screenshot named after it, and the steps after it are
// skipped.
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

#include "storysteps.h"

namespace Scenario {
// The client's windows carry its translated title; the sign-in dialog and the
// main window share it and differ in size.
inline const QString ClientTitle = QStringLiteral("直播课堂");
inline constexpr QSize SignInSize(560, 362);
inline constexpr QSize MainSize(1280, 800);
} // namespace Scenario

class LessonScenario : public QObject
{
    Q_OBJECT

public:
    // The program's log files of one kind ("log", "ClientExe_*.txt") in its
    // data folder, one after the other.
    static QString programLog(const QString &folder, const QString &pattern);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Signing in and entering the class (tst_lessonscenario.cpp).
    void wrongPasswordIsRefused();
    void teacherSignsIn();
    void teacherEntersTodaysClass();
    void teacherStartsTheClass();
    void largeClassRunsIdle();
    void teacherSendsAChatLine();

    // Talking with the class and its games (activitysteps.cpp).
    void studentTakesTheFloor();
    void studentAnswersTheChat();
    void teacherSwitchesTheChatMode();
    void redPacketIsGrabbed();
    void studentIsPickedAtRandom();
    void buzzerRound();

    // The teacher's tools: quick tests, sharing, devices (toolsteps.cpp).
    void quickTestOfEachType();
    void windowIsSharedAndStopped();
    void deviceTestPageOpens();

    // Losing the server and the end of the lesson (tst_lessonscenario.cpp).
    void serverOutageLosesNothing();
    void teacherEndsTheClass();
    void teacherLeavesTheClass();
    void teacherSignsOut();
    void programClosesWithoutOrphans();

private:
    // Runs `condition` every `stepMs` while the event loop turns, until it
    // holds (true) or `timeoutMs` pass (false).
    bool waitFor(const std::function<bool()> &condition, int timeoutMs, int stepMs = 100);
    // The size of the simulated class (ORBEL_SCENARIO_CLASS_SIZE), 0 for the demo's own.
    static int classSize() { return qEnvironmentVariableIntValue("ORBEL_SCENARIO_CLASS_SIZE"); }
    // Names this run's screenshots and reports: "lessonscenario", or with the class size.
    static QString runName();

    // What a process costs: CPU over `seconds`, as a share of one core, and
    // its memory at the end of them.
    struct Footprint
    {
        double cpuPercent = 0;
        double rssMiB = 0;
        double pssMiB = 0;
        double privateMiB = 0;
    };
    Footprint footprint(qint64 pid, int seconds);
    QString xdotool(const QStringList &args, int timeoutMs = 10000);

    // Windows of the client, found by title (and size), and where they are.
    QString findWindow(const QString &title, const QSize &size);
    QString findWindowNamed(const QString &title);
    // The client's newest visible window that lies wholly within `area` of
    // the screen, titled or not: a menu or another pop-up.
    QString findPopup(const QRect &area);
    QRect windowGeometry(const QString &window);
    QStringList windows();

    // The whole screen as a person sees it, saved as lessonscenario-<name>.png.
    QImage screenshot(const QString &name);
    // Part of the screen, in screen coordinates.
    QImage grabArea(const QRect &area);

    // What the stand-in server printed. A step takes serverMark() before it
    // acts and asks serverSaw() about what came after.
    QString serverOutput();
    int serverMark() { return serverOutput().size(); }
    bool serverSaw(int since, const QString &line, int times, int timeoutMs);
    QString clientLog();
    // The students online by the server's output up to offset `until`.
    QSet<QString> studentsOnline(int until);
    // A process's state letter from /proc ("S", "Z", ...), "gone" when it is no more.
    static QString processState(qint64 pid);
    static bool processGone(qint64 pid);

    // Input. Positions are relative to `window`'s top left corner.
    void typeText(const QString &text);
    void key(const QString &keys);
    void clickIn(const QString &window, const QPoint &at);
    // Opens the menu of the button at `at` in the main window and picks its
    // `index`th entry (from 0) with the keyboard.
    void pickFromMenu(const QPoint &at, int index);
    // Clicks at `at` in `window` until the server prints `line` after
    // `since` (a second click only when the first one went unseen).
    bool clickUntilServerSees(const QString &window, const QPoint &at, int since, const QString &line);
    // Opens the menu of the roster's first student row (it holds who speaks,
    // then who raised a hand) and picks its first entry.
    void pickFirstForTopStudent();
    // Waits for a shown window of the client titled `title` (a pattern) of `size`.
    QString waitForWindow(const QString &title, const QSize &size, int timeoutMs = 10000);

    QProcess m_server;
    QProcess m_client;
    QByteArray m_serverText;
    QString m_loginWindow;
    QString m_mainWindow;
    QStringList m_helperPids;
    // The client the sign-out started again, not a child of the test.
    qint64 m_relaunchedPid = 0;
    bool m_broken = false;
    // A step run alone plays the lesson up to it first. The idle measurement
    // skips itself in a class of the demo's size.
    StorySteps m_steps{classSize() < 100 ? QSet<QByteArray>{"largeClassRunsIdle"} : QSet<QByteArray>{}};
};
