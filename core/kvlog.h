#pragma once

#include <QString>
#include <QtGlobal>

// The program's log files and the Qt message handlers that write them.
//
// Every record is opened, appended and closed on its own, under the handler's
// mutex, so the file is complete on disk up to the last message before a crash.
class KvLog
{
public:
    // Paths formed once when the program is loaded, before the application
    // object exists, so the data location carries no application name.
    static QString clientLogFile();         // ".../vesta/OrbelClient/log/ClientExe_<time>.txt"
    static QString dumpFile();              // ".../vesta/OrbelClient/crash/crash_<time>.dmp"
    static QString singleInstanceLogFile(); // ".../vesta/RoVavuri/<time>.txt"
    // The data location and the start time as they were read at load time.
    static QString loadTimeDataLocation();
    static QString loadTimeStamp();

    // "Debug", "Warning", "Critical", "Fatal", or empty for any other type.
    static QString levelWord(QtMsgType type);

    // Main handler: "[<level>] Message:<text>" records in clientLogFile().
    static void mainMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    // Handler of the application object: "[<level>] Message:<text> DateTime:<now>"
    // records in singleInstanceLogFile().
    static void singleInstanceMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    // Appends one record ("<line>\r\n\r\n") to the file, creating its folder
    // when missing, with its secrets masked (LogRedaction). Failures lose
    // the record silently: there is nowhere left to report them.
    static void appendRecord(const QString &filePath, const QString &line);
};
