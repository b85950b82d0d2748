#pragma once

// A teacher's lesson, played from outside through the real programs (see
// ProgramDriver).
//
// The steps run in the order of a lesson. Each group of steps lives in a
// source file of its own; a step that fails leaves a screenshot named after
// it, and the steps after it are skipped.
#include "programdriver.h"
#include "storysteps.h"

#include <QSet>
#include <QString>

class LessonScenario : public ProgramDriver
{
    Q_OBJECT

public:
    LessonScenario()
        : ProgramDriver(runName())
    {}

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

    // The students online by the server's output up to offset `until`.
    QSet<QString> studentsOnline(int until);
    // Opens the menu of the roster's first student row (it holds who speaks,
    // then who raised a hand) and picks its first entry.
    void pickFirstForTopStudent();

    bool m_broken = false;
    // A step run alone plays the lesson up to it first. The idle measurement
    // skips itself in a class of the demo's size.
    StorySteps m_steps{classSize() < 100 ? QSet<QByteArray>{"largeClassRunsIdle"} : QSet<QByteArray>{}};
};
