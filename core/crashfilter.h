#pragma once

#include <QStringList>

// What happens when the program crashes.
//
// install() arms the fatal-signal handler: it writes the critical log line
// and the dump, starts a fresh copy of the program in crash mode and lets the
// process die of its signal. The fresh copy, which main() sends to
// runCrashMode() before anything else, shows the apology box and starts the
// crash reporter.
class CrashFilter
{
public:
    static void install();

    static bool isCrashMode();
    // The four error texts handed over by the crashed process: code, address,
    // flags and number of parameters, in lower-case hexadecimal.
    static QStringList crashModeErrorTexts();
    static QString apologyTitle();
    static QString apologyText(const QStringList &errorTexts);

    // The whole crash mode, with its own application object.
    static int runCrashMode(int &argc, char **argv);
    // The crash mode's work, once an application object exists: the box,
    // then the reporter.
    static void reportCrash();

    static const char *markerName() { return "ORBEL_CRASH_MODE"; }
    // Names the crashed run's log file, which the crash mode goes on writing.
    static const char *logVariableName() { return "ORBEL_CRASH_LOG"; }
};
