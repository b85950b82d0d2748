#pragma once

#include <QStringList>

// Hands a crash over to the crash reporter, a separate program beside this
// one that mails the dumps and logs.
class CrashReportLauncher
{
public:
    static CrashReportLauncher *instance();

    // The reporter's file name in the program's folder.
    static QString reporterName() { return QStringLiteral("crash_report"); }

    // Starts the reporter detached with buildArguments(); a missing reporter
    // reports nothing.
    void start(const QStringList &contentLines, bool automatic);
    QStringList buildArguments(QStringList contentLines, bool automatic) const;

    // Whom the reporter mails: "crash_receivers" of the endpoint table's
    // group in "config.ini", written with the default when missing.
    static QString receivers();

    // "<base>/vesta/OrbelClient", the folder of the "crash", "log" and "share" folders.
    static QString homeFolder();

private:
    CrashReportLauncher() = default;
};
