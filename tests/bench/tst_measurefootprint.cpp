// The footprint script read against processes whose state is known: a
// sleeping one, a busy one, one with an awkward name, and one that is gone.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the measuring script on child processes and checks the report it prints. A Child keeps its
// process alive while measure() runs the script through bash and turns its key=value output into a
// Footprint, which the tests then compare with what is known of that process. The exit code has to
// be checked first, because the values stay empty when the script fails or does not finish.
struct Footprint
{
    // Stays -1 when the script does not finish in time, which matches no exit code the tests
    // expect.
    int exitCode = -1;
    QMap<QString, QString> values;
    QString messages;
};

Footprint measure(const QStringList &arguments)
{
    QProcess script;
    script.start(QStringLiteral("bash"), QStringList{QStringLiteral(MEASURE_FOOTPRINT_SCRIPT)} + arguments);
    Footprint result;
    if (!script.waitForFinished(20000))
        return result;
    result.exitCode = script.exitCode();
    result.messages = QString::fromLocal8Bit(script.readAllStandardError());
    const QStringList lines = QString::fromLatin1(script.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Splits at the first equals sign only: "a=b=c" gives key "a" and value "b=c". A repeated key
    // keeps its last value.
    for (const QString &line : lines)
        result.values.insert(line.section('=', 0, 0), line.section('=', 1));
    return result;
}

// A running child that ends with the test.
class Child
{
public:
    Child(const QString &program, const QStringList &arguments)
    {
        m_process.start(program, arguments);
        // processId() is 0 until the process has started, so the wait must come before pid() is
        // asked for.
        m_process.waitForStarted();
    }
    ~Child()
    {
        m_process.kill();
        // Waiting after the kill reaps the child, so no process outlives its test row.
        m_process.waitForFinished();
    }
    QString pid() const { return QString::number(m_process.processId()); }

private:
    QProcess m_process;
};

} // namespace

class TestMeasureFootprint : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void readsCpuAndMemory_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("busy");
        QTest::newRow("sleeping") << "sleep" << QStringList{"30"} << false;
        QTest::newRow("busy") << "sh" << QStringList{"-c", "while :; do :; done"} << true;
        // The command name is counted around in /proc/PID/stat: spaces and
        // a parenthesis in it must not shift the fields.
        QTest::newRow("odd name") << "odd) name" << QStringList{"30"} << false;
    }
    // clang-format on

    void readsCpuAndMemory()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, busy);
        QTemporaryDir dir;
        // Linux takes the command name from the file that is executed, so a copy of sleep under
        // the awkward name is enough. The directory is declared before the child and therefore
        // removed after the child has ended.
        if (program.contains(' ')) {
            const QString copy = dir.filePath(program);
            QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), copy));
            program = copy;
        }
        Child child(program, arguments);
        const Footprint footprint = measure({QStringLiteral("--seconds"), QStringLiteral("0.5"), child.pid()});
        QCOMPARE(footprint.exitCode, 0);
        QCOMPARE(footprint.values.value("pid"), child.pid());
        QVERIFY(footprint.values.value("seconds").toDouble() >= 0.5);
        const double cpu = footprint.values.value("cpu_percent").toDouble();
        // The limits are loose on purpose of the two known states: a spinning shell passes with
        // little CPU time on a loaded machine, and a sleeper stays far below 50.
        QVERIFY2(busy ? cpu > 1 : cpu < 50, qPrintable(footprint.values.value("cpu_percent")));
        const qint64 rss = footprint.values.value("rss_kib").toLongLong();
        QVERIFY(rss > 0);
        QVERIFY(footprint.values.value("vmrss_kib").toLongLong() > 0);
        QVERIFY(footprint.values.value("pss_kib").toLongLong() > 0);
        // Shared pages count fully in rss, by share in pss and not at all in uss, hence uss <= pss
        // <= rss. For example, 100 KiB shared by four processes adds 100, 25 and 0.
        QVERIFY(footprint.values.value("pss_kib").toLongLong() <= rss);
        QVERIFY(footprint.values.value("uss_kib").toLongLong() > 0);
        QVERIFY(footprint.values.value("uss_kib").toLongLong() <= footprint.values.value("pss_kib").toLongLong());
        QVERIFY(footprint.values.contains("anon_kib"));
        QCOMPARE(footprint.values.value("threads"), QStringLiteral("1"));
    }

    void memoryOnlyWithoutInterval()
    {
        Child child(QStringLiteral("sleep"), {QStringLiteral("30")});
        // With an interval of 0 there is no time span to measure CPU over, so cpu_percent must be
        // absent, not zero, while memory is still reported.
        const Footprint footprint = measure({QStringLiteral("--seconds"), QStringLiteral("0"), child.pid()});
        QCOMPARE(footprint.exitCode, 0);
        QVERIFY(!footprint.values.contains("cpu_percent"));
        QVERIFY(footprint.values.value("rss_kib").toLongLong() > 0);
    }

    // clang-format off
    void badOrMissingProcess_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // The number is far above the highest pid Linux hands out, so no process can have it. Exit
        // code 1 stands for a missing process, 2 for arguments that cannot be understood.
        QTest::newRow("no such process") << QStringList{"--seconds", "0", "2147483646"} << 1;
        QTest::newRow("not a number") << QStringList{"12ab"} << 2;
        QTest::newRow("no process given") << QStringList{} << 1;
        QTest::newRow("unknown option") << QStringList{"--interval", "1", "1"} << 2;
    }
    // clang-format on

    void badOrMissingProcess()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const Footprint footprint = measure(arguments);
        QCOMPARE(footprint.exitCode, exitCode);
        // A failed run must leave standard output without any line, so a caller never takes a
        // partial report for a result.
        QVERIFY(footprint.values.isEmpty());
        QVERIFY(footprint.messages.contains(QLatin1String("measure-footprint"))
                || footprint.messages.contains("usage"));
    }
};

QTEST_MAIN(TestMeasureFootprint)
#include "tst_measurefootprint.moc"
