/*
 * Follows a crash from the signal to the report that would be sent. The first tests work in this
 * process: folder paths, the reporter's argument list, hexadecimal texts and the apology. The last
 * two let coreprobe crash in a process of its own, then read what it left behind: exit status,
 * dump and log, and the records of the apology box and the reporter's arguments, which a second
 * process writes later. Settings written here are read by that process, so they must be set before
 * the probe starts.
 */
#include "core/crashfilter.h"
#include "core/crashreportlauncher.h"
#include "core/kvconfig.h"
#include "core/kvlog.h"
#include "platform/crashsignalhandler.h"
#include "probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

// Built from the environment and not asked of the launcher, so the tests can compare the
// launcher's own folder with it.
QString home()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/vesta/OrbelClient");
}

// The data folder of the probes that crash on purpose: not the sandbox's,
// where a crash dump tells of a program that crashed unasked.
QString crashedDataFolder()
{
    return qEnvironmentVariable("ORBEL_TEST_SANDBOX") + QStringLiteral("/crashed");
}

// What home() would be for the probe: runCrashingProbe() points its XDG_DATA_HOME to
// crashedDataFolder(), and the rest of the path is the same.
QString crashedHome()
{
    return crashedDataFolder() + QStringLiteral("/vesta/OrbelClient");
}

struct ProbeEnd
{
    QByteArray status; // as the shell says it: "status=<exit status>"
    QByteArray errors; // the probe's standard error
};

// Runs the probe in `mode` with its data in crashedDataFolder() and
// `variables` added to its environment, until it ends; one that has not
// ended within 10 s is killed ("status=137").
ProbeEnd runCrashingProbe(const char *mode, const QProcessEnvironment &variables)
{
    QProcess crash;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variables);
    // Inserted after `variables`, so a caller cannot send the probe's data elsewhere by accident.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), crashedDataFolder());
    // In the shell command below, $0 is the probe's path and $1 its mode: the arguments after the
    // command string are numbered from zero. The quotes keep a path with spaces in one piece.
    crash.setProcessEnvironment(environment);
    // Through a shell, to read the exit status the way a caller sees it.
    crash.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("timeout -s KILL 10 \"$0\" \"$1\"; echo status=$?"),
                 coreProbePath(), QString::fromLatin1(mode)});
    // The 30 s are longer than the 10 s that `timeout` grants the probe, so normally the shell has
    // already printed its status line. The kill is for a shell that does not come back.
    if (!crash.waitForFinished(30000))
        crash.kill();
    crash.waitForFinished();
    return {crash.readAllStandardOutput().trimmed(), crash.readAllStandardError()};
}

// Creates missing parent folders first. A failed QVERIFY leaves only this function; the test is
// marked as failed but its own code goes on.
void writeFile(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that is missing or cannot be opened gives an empty array, which the comparisons of the
// callers then report.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists absolute paths and does not enter subfolders. A folder that does not exist gives an empty
// list.
QStringList filesIn(const QString &folder)
{
    QStringList result;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo &file : files)
        result << file.absoluteFilePath();
    return result;
}

} // namespace

class TestCrashReport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QDir(home()).removeRecursively();
        QDir(crashedDataFolder()).removeRecursively();
        // The account data of a signed-in row must not reach a later row that expects empty
        // values.
        QFile::remove(KvConfig::filePath());
    }

    // The folders the attachments are listed from hold made-up dumps.
    void cleanup() { QDir(home()).removeRecursively(); }

    // The launcher attaches files from its home folder while the log and the dumps are placed by
    // KvLog. If the two disagreed, a report would go out without them.
    void theHomeFolderIsWhereTheLogsAndDumpsAre()
    {
        QCOMPARE(CrashReportLauncher::homeFolder() + QStringLiteral("/log"),
                 QFileInfo(KvLog::clientLogFile()).absolutePath());
        QCOMPARE(CrashReportLauncher::homeFolder() + QStringLiteral("/crash"),
                 QFileInfo(KvLog::dumpFile()).absolutePath());
    }

    // clang-format off
    void argumentsCarryTheAccountTheVersionAndTheFiles_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QStringList>("files"); // relative to the home folder

        QTest::newRow("nobody signed in, no folders") << false << true << QStringList();
        QTest::newRow("signed in, user report") << true << false << QStringList();
        // The last file lies one level deeper than the others and must not be attached.
        QTest::newRow("one file a folder, subfolders skipped")
            << true << true
            << QStringList{"crash/crash_1.dmp", "log/ClientExe_1.txt", "share/snap.txt", "log/old/skipped.txt"};
        QTest::newRow("only the share folder") << false << true << QStringList{"share/a.txt"};
    }
    // clang-format on

    void argumentsCarryTheAccountTheVersionAndTheFiles()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, automatic);
        QFETCH(QStringList, files);

        if (signedIn) {
            KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("uid"), QStringLiteral("1001"));
            KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("name"), QStringLiteral("李老师"));
            KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("mobile"), QStringLiteral("13800000000"));
        }
        KvConfig::setString(QStringLiteral("HttpUrl"), QStringLiteral("crash_receivers"),
                            QStringLiteral("dev@vesta-edu.cn"));
        // The version in the report's text is expected to be the application's own, so it is set
        // to a known value.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
        for (const QString &file : files)
            writeFile(home() + QLatin1Char('/') + file);

        const QStringList arguments = CrashReportLauncher::instance()->buildArguments({QStringLiteral("first line")},
                                                                                      automatic);

        // Options and values alternate, so the even places are the names. Ten pairs make 20
        // arguments, and the value of pair n, counted from zero, is at 2n + 1: "--port" is pair 1,
        // its value at 3.
        QStringList options;
        for (int i = 0; i < arguments.size(); i += 2)
            options << arguments.at(i);
        QCOMPARE(options,
                 (QStringList{"--server", "--port", "--user", "--sender", "--password", "--subject", "--receivers",
                              "--content", "--dettachment", "--homepath"}));
        QCOMPARE(arguments.size(), 20);
        QCOMPARE(arguments.at(3), QStringLiteral("25"));
        QCOMPARE(arguments.at(5), arguments.at(7)); // sender is the sending account
        QCOMPARE(arguments.at(9), QStringLiteral("7e41c0d2-93ab-4f58-b6e7-0a2c9d5f1834"));
        QCOMPARE(arguments.at(11), automatic ? QStringLiteral("自动提交报告") : QStringLiteral("用户提交报告"));
        QCOMPARE(arguments.at(13), QStringLiteral("dev@vesta-edu.cn"));
        // The caller's lines come first, joined to the account data by <br/>. With nobody signed
        // in the labels stay and only the values are empty.
        const QString content = signedIn
            ? QStringLiteral(
                "first line<br/>用户ID:1001<br/>用户名:李老师<br/>用户手机号:13800000000<br/>当前版本:2.1.0")
            : QStringLiteral("first line<br/>用户ID:<br/>用户名:<br/>用户手机号:<br/>当前版本:2.1.0");
        QCOMPARE(arguments.at(15), content);

        QStringList expectedFiles;
        // The folders are taken in this fixed order and the paths joined with semicolons. With no
        // files the value is an empty string, but the option keeps its place.
        for (const char *sub : {"crash", "log", "share"})
            expectedFiles << filesIn(home() + QLatin1Char('/') + QLatin1String(sub));
        QCOMPARE(arguments.at(17), expectedFiles.join(QLatin1Char(';')));
        QVERIFY(!arguments.at(17).contains(QStringLiteral("skipped")));
        QCOMPARE(arguments.at(19), home());
    }

    // clang-format off
    void errorTextsAreLowerCaseHexadecimal_data()
    {
        QTest::addColumn<quint64>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("access violation") << quint64(0xC0000005) << QByteArray("c0000005");
        QTest::newRow("zero") << quint64(0) << QByteArray("0");
        QTest::newRow("segmentation fault") << quint64(11) << QByteArray("b");
        QTest::newRow("largest") << ~quint64(0) << QByteArray("ffffffffffffffff");
    }
    // clang-format on

    void errorTextsAreLowerCaseHexadecimal()
    {
        QFETCH(quint64, value);
        QFETCH(QByteArray, text);
        // 64 bits are at most 16 hexadecimal digits, and one more byte holds the terminator. The
        // "largest" row fills the buffer completely.
        char buffer[17];
        // The returned length leaves out the terminator: 11 gives "b" and 1.
        QCOMPARE(platform::CrashSignalHandler::formatHex(value, buffer), std::size_t(text.size()));
        QCOMPARE(QByteArray(buffer), text);
    }

    // The four texts are code, address, flag and parameter, in that order. These are the values of
    // a write to null: signal 11 is "b", the address is 0 and the flag 1.
    void theApologyNamesTheError()
    {
        QCOMPARE(
            CrashFilter::apologyText({"b", "0", "1", "0"}),
            QStringLiteral(
                "<FONT size=4><div><b>对于发生的错误，表示诚挚的歉意</b><br/></div>"
                "<div>错误代码：b</div><div>错误地址：0</div><div>错误标志：1</div><div>错误参数：0</div></FONT>"));
    }

    // A real crash in a separate process: the dump, the critical line, the
    // apology and the reporter's arguments, and an exit status that says crash.
    void aCrashLeavesADumpAndStartsTheReporter()
    {
        const QString sandbox = qEnvironmentVariable("ORBEL_TEST_SANDBOX");
        const QString reportRecord = sandbox + QStringLiteral("/report.args");
        const QString boxRecord = sandbox + QStringLiteral("/box.txt");
        // The crash-mode process reads these settings; uid 7 and version 2.3.4 are looked for in
        // its report below.
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("uid"), QStringLiteral("7"));
        KvConfig::setString(QStringLiteral("version"), QStringLiteral("version"), QStringLiteral("2.3.4"));

        QProcessEnvironment environment;
        environment.insert(QStringLiteral("ORBEL_CRASH_REPORT_RECORD"), reportRecord);
        environment.insert(QStringLiteral("ORBEL_PROBE_BOX_RECORD"), boxRecord);
        QCOMPARE(runCrashingProbe("crash", environment).status, QByteArray("status=139")); // 128 + SIGSEGV

        const QStringList dumps = filesIn(crashedHome() + QStringLiteral("/crash"));
        QCOMPARE(dumps.size(), 1);
        const QByteArray dump = readAll(dumps.first());
        // Hexadecimal numbers say so; the process id is decimal, as tools print it.
        const QByteArray probeLog = readAll(filesIn(crashedHome() + QStringLiteral("/log")).value(0));
        // The marker "[coreprobe] pid " is 16 characters long, so this is where the number starts.
        // It ends at the carriage return that closes the record.
        const int pidAt = probeLog.indexOf("[coreprobe] pid ") + 16;
        const QByteArray pid = probeLog.mid(pidAt, probeLog.indexOf('\r', pidAt) - pidAt);
        // Text that is not a number converts to 0, so a wrongly cut id is caught before it is used
        // in the next check.
        QVERIFY(pid.toLongLong() > 0);
        QVERIFY2(dump.startsWith("signal: 0xb\ncode: 0x1\naddress: 0x0\npid: " + pid + "\n"), dump.constData());
        QVERIFY(dump.contains("backtrace:"));

        const QStringList logs = filesIn(crashedHome() + QStringLiteral("/log"));
        QCOMPARE(logs.size(), 1);
        const QByteArray log = readAll(logs.first());
        QVERIFY(log.contains("[Debug] Message:[coreprobe] about to crash\r\n\r\n"));
        const QByteArray criticalRecord = "[Critical] Message:CreateCrashHandler crashLogFile: "
            + QFile::encodeName(dumps.first()) + "\r\n\r\n";
        // The critical line must be the last record of the crashed run: nothing more is logged
        // once the dump is named.
        QVERIFY2(log.endsWith(criticalRecord), log.constData());

        // The fresh crash-mode process answers on its own time.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(reportRecord), 20000);
        // The record has one argument a line and a newline after the last, so splitting gives 21
        // parts, the final one empty. Taking it off leaves the 20 arguments.
        QStringList arguments = QString::fromUtf8(readAll(reportRecord)).split(QLatin1Char('\n'));
        QCOMPARE(arguments.takeLast(), QString()); // after the last terminator
        QCOMPARE(arguments.size(), 20);
        QCOMPARE(arguments.value(0), QStringLiteral("--server"));
        QCOMPARE(arguments.value(10), QStringLiteral("--subject"));
        QCOMPARE(arguments.value(11), QStringLiteral("自动提交报告"));
        // A crash report has no caller's lines in front, so the text begins with the user id at
        // once.
        QVERIFY(arguments.value(15).startsWith(QStringLiteral("用户ID:7<br/>")));
        QVERIFY2(arguments.value(15).endsWith(QStringLiteral("<br/>当前版本:2.3.4")), qPrintable(arguments.value(15)));
        // The settings were read again, but their lines are not written into
        // the crashed run's log a second time.
        const QByteArray fullLog = readAll(logs.first());
        // Only what follows the critical record can come from the crash-mode process; the crashed
        // run's own lines before it may well name the settings.
        const QByteArray crashModeLines = fullLog.mid(fullLog.indexOf(criticalRecord) + criticalRecord.size());
        QVERIFY2(!crashModeLines.contains("Config path:") && !crashModeLines.contains("m_curMicDeviceName:"),
                 fullLog.constData());
        QCOMPARE(arguments.value(16), QStringLiteral("--dettachment"));
        QVERIFY(arguments.value(17).split(QLatin1Char(';')).contains(dumps.first()));
        QVERIFY(arguments.value(17).split(QLatin1Char(';')).contains(logs.first()));

        // The record is the box's title, text and button, divided by newlines, so the title is
        // checked at the start and the button at the end. It is read without a wait of its own: it
        // has to be written before the report record appears.
        const QString box = QString::fromUtf8(readAll(boxRecord));
        QVERIFY2(box.startsWith(QStringLiteral("程式崩溃\n")), qPrintable(box));
        QVERIFY(box.contains(QStringLiteral("<div>错误代码：b</div><div>错误地址：0</div><div>错误标志：1</div>")));
        // Its button speaks the program's language.
        QVERIFY2(box.endsWith(QStringLiteral("\n确定")), qPrintable(box));
    }

    // A crash inside the allocator (a corrupted heap found by malloc, with a
    // second thread running) ends as any other does, within seconds: with
    // its dump, the apology and the reporter.
    void aCrashInsideTheAllocatorEndsAndStartsTheReporter()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator takes the place of the C library's, whose heap the probe corrupts");
#endif
        const QString sandbox = qEnvironmentVariable("ORBEL_TEST_SANDBOX");
        const QString reportRecord = sandbox + QStringLiteral("/report.args");
        const QString boxRecord = sandbox + QStringLiteral("/box.txt");
        // Both records lie outside the folders that init() empties. Those of the test before would
        // end the wait below at once and be taken for this crash's.
        QFile::remove(reportRecord);
        QFile::remove(boxRecord);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("ORBEL_CRASH_REPORT_RECORD"), reportRecord);
        environment.insert(QStringLiteral("ORBEL_PROBE_BOX_RECORD"), boxRecord);
        // The C library's last words go to standard error, not to a terminal.
        environment.insert(QStringLiteral("LIBC_FATAL_STDERR_"), QStringLiteral("1"));
        const ProbeEnd end = runCrashingProbe("crash-heap", environment);
        // Makes sure that the allocator itself found the damage; an abort from elsewhere would
        // give the same exit status.
        QVERIFY2(end.errors.contains("malloc(): corrupted top size"), end.errors.constData());
        // A crash handler that waited for the allocator's lock, which the aborting thread holds,
        // would hang until `timeout` kills the probe, and the status would be 137 instead.
        QCOMPARE(end.status, QByteArray("status=134")); // 128 + SIGABRT

        const QStringList dumps = filesIn(crashedHome() + QStringLiteral("/crash"));
        QCOMPARE(dumps.size(), 1);
        const QByteArray dump = readAll(dumps.first());
        // Signal 6 is SIGABRT. Code and address are not compared, as an abort is not a fault at
        // some address.
        QVERIFY2(dump.startsWith("signal: 0x6\n") && dump.contains("backtrace:"), dump.constData());

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(reportRecord), 20000);
        const QStringList arguments = QString::fromUtf8(readAll(reportRecord)).split(QLatin1Char('\n'));
        QCOMPARE(arguments.value(16), QStringLiteral("--dettachment"));
        QVERIFY(arguments.value(17).split(QLatin1Char(';')).contains(dumps.first()));
        const QString box = QString::fromUtf8(readAll(boxRecord));
        QVERIFY2(box.startsWith(QStringLiteral("程式崩溃\n")), qPrintable(box));
        // For the same reason only the error code is checked in the apology, not the address and
        // the flag after it.
        QVERIFY(box.contains(QStringLiteral("<div>错误代码：6</div>")));
    }
};

QTEST_MAIN(TestCrashReport)
#include "tst_crashreport.moc"
