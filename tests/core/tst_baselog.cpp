/*
 * Checks the plain-function log both inside this process and from outside. The in-process tests
 * put a capturing handler into either of the two log slots and compare what arrives, or read a
 * slot back. Default handlers write to the standard streams and a crash ends the process, so those
 * cases run in coreprobe, one process a row, with output and exit code compared exactly. Another
 * test reads the client program's dynamic symbols with nm.
 */
#include "core/baselog.h"
#include "probe.h"

#include <QProcess>
#include <QSet>
#include <QTest>

#include <cstdio>

namespace {

// Reached through the untyped parameter that is stored with a handler, so each slot can fill a
// list of its own.
struct Captured
{
    QStringList lines;
};

void capturingHandler(int level, const char *format, va_list args, void *param)
{
    char buffer[256];
    // This uses up `args`. Two slots given one and the same list would leave the second with spent
    // arguments, which is why the test below logs mixed strings and numbers.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    static_cast<Captured *>(param)->lines << QStringLiteral("%1 %2").arg(level).arg(QString::fromUtf8(buffer));
}

} // namespace

class TestBaseLog : public QObject
{
    Q_OBJECT

private slots:
    void bothSlotsGetTheWholeMessage()
    {
        Captured first;
        Captured second;
        base_set_log_handler(capturingHandler, &first);
        base_set_log_handler_1(capturingHandler, &second);
        blog(BASE_LOG_WARNING, "%s %d %s", "students", 1000, "online");
        blog(BASE_LOG_DEBUG, "%d", 7);
        // The number in front is the level as the handler received it: 200 for the warning, 400
        // for the debug message.
        const QStringList expected{"200 students 1000 online", "400 7"};
        QCOMPARE(first.lines, expected);
        QCOMPARE(second.lines, expected);

        // The slots still hold the addresses of `first` and `second`, which end with this
        // function; a later message would be written through them.
        base_set_log_handler(nullptr, nullptr);
        base_set_log_handler_1(nullptr, nullptr);
    }

    void slotsCanBeReadBack()
    {
        Captured param;
        base_set_log_handler(capturingHandler, &param);
        log_handler_t handler = nullptr;
        void *stored = nullptr;
        base_get_log_handler(&handler, &stored);
        QVERIFY(handler == &capturingHandler);
        QCOMPARE(stored, static_cast<void *>(&param));
        base_get_log_handler(nullptr, nullptr); // nothing to write to, nothing happens

        // A null handler brings the default back and keeps the parameter.
        base_set_log_handler(nullptr, &param);
        base_get_log_handler(&handler, &stored);
        QVERIFY(handler != nullptr);
        QVERIFY(handler != &capturingHandler);
        QCOMPARE(stored, static_cast<void *>(&param));

        // The second slot was not touched in this test, so the capturing handler must not turn up
        // there.
        base_get_log_handler_1(&handler, &stored);
        QVERIFY(handler != &capturingHandler);
        base_set_log_handler(nullptr, nullptr);
    }

    // clang-format off
    void defaultHandlersPrintAndExitAsDocumented_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<int>("exitCode");

        QTest::newRow("error") << "error" << QByteArray() << QByteArray("error: x\n") << 0;
        QTest::newRow("warning") << "warning" << QByteArray("warning: w 2\n") << QByteArray() << 0;
        QTest::newRow("info") << "info" << QByteArray("info: i\n") << QByteArray() << 0;
        QTest::newRow("debug is below the output level") << "debug" << QByteArray() << QByteArray() << 0;
        // The probe logs 9000 characters and 8191 of them are expected. The "error: " prefix is
        // not counted in that, and the newline still follows the cut text.
        QTest::newRow("long text is cut")
            << "long" << QByteArray() << QByteArray("error: ") + QByteArray(8191, 'a') + "\n" << 0;
        QTest::newRow("crash fails the process") << "crash-default" << QByteArray() << QByteArray("boom 1") << 1;
        QTest::newRow("a null crash handler means the default") << "crash-null" << QByteArray() << QByteArray("boom") << 1;
        // The recording handler prints "first" without a newline, so the fixed text follows
        // directly. The word "second" is not expected at all, and the exit code is 2 instead of 1.
        QTest::newRow("a second crash ends with 2")
            << "crash-twice" << QByteArray() << QByteArray("firstCrashed in the crash handler") << 2;
    }
    // clang-format on

    // The program itself exports the whole interface by its plain names, for
    // the modules loaded into it.
    void theProgramExportsTheFunctions()
    {
        QProcess nm;
        nm.start(QStringLiteral("nm"),
                 {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(ORBEL_CLIENT_PROGRAM)});
        QVERIFY2(nm.waitForFinished(30000), qPrintable(nm.errorString()));
        QCOMPARE(nm.exitCode(), 0);
        QSet<QString> exported;
        // Splitting needs single spaces, hence simplified(). The names are compared whole, so a
        // function exported under a mangled C++ name would not be found.
        for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // "<address> T <name>": a function defined in the program's text.
            if (fields.size() == 3 && fields.at(1) == "T")
                exported.insert(QString::fromLatin1(fields.at(2)));
        }
        for (const char *name : {"blog", "blogva", "bcrash", "base_get_log_handler", "base_get_log_handler_1",
                                 "base_set_log_handler", "base_set_log_handler_1", "base_set_crash_handler"})
            QVERIFY2(exported.contains(QLatin1String(name)), name);
    }

    void defaultHandlersPrintAndExitAsDocumented()
    {
        QFETCH(QString, which);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(int, exitCode);

        QProcess probe;
        probe.start(coreProbePath(), {QStringLiteral("blog"), which});
        QVERIFY(probe.waitForFinished(10000));
        // An exit code means something only after a normal exit; a probe ended by a signal fails
        // here first.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.readAllStandardOutput(), out);
        QCOMPARE(probe.readAllStandardError(), err);
        QCOMPARE(probe.exitCode(), exitCode);
    }
};

QTEST_GUILESS_MAIN(TestBaseLog)
#include "tst_baselog.moc"
