// Back to sign-in from inside each of the class page's waits: the teacher
// answers the reconnect question while a menu, a dialog, a question or a
// synchronous request of the class page still waits. Each way is played by
// the probe program (backtosigninprobe.cpp) in a process of its own, as the
// program runs: it must end as going back to sign-in ends (its loop ends,
// exit status 0, the window gone and the program started again), with
// nothing run on freed memory (the sanitizer build says so on its own) and
// nothing aborted.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int ProbeMs = 180000;

} // namespace

class TestBackToSignIn : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void endsAsBackToSignInEnds_data()
    {
        QTest::addColumn<QString>("way");
        // The student panel's "More" menu and what it opens.
        QTest::newRow("more menu") << "more menu";
        QTest::newRow("random pick") << "random pick";
        QTest::newRow("buzzer") << "buzzer";
        QTest::newRow("red packet") << "red packet";
        // Ending the class: its question, its close request, the hands forbidden.
        QTest::newRow("exit question") << "exit question";
        QTest::newRow("exit close request") << "exit close request";
        QTest::newRow("exit hands forbid") << "exit hands forbid";
        // Starting the class: balance, its box, and the three commands.
        QTest::newRow("start balance") << "start balance";
        QTest::newRow("start no balance") << "start no balance";
        QTest::newRow("start open") << "start open";
        QTest::newRow("start start") << "start start";
        QTest::newRow("start hands forbid") << "start hands forbid";
        // The class opened again after the channel came back.
        QTest::newRow("resend start") << "resend start";
        // The forbid box of the student panel, the layout switch, the menus of
        // the camera button and of a video tile.
        QTest::newRow("hands forbid box") << "hands forbid box";
        QTest::newRow("gallery") << "gallery";
        QTest::newRow("camera menu") << "camera menu";
        QTest::newRow("tile menu") << "tile menu";
    }
    // clang-format on

    void endsAsBackToSignInEnds()
    {
        QFETCH(QString, way);
        const QString output = runProbe(way);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(output.contains(QStringLiteral("inside: ") + way), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("loop ended: 0")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("gone after the loop")), qPrintable(output));
    }

    // Every connection hangs while a class runs: the question comes on its
    // own, the answer hides the class page at once, nothing asks again
    // while the class is taken down, and the program ends as above.
    void anOutageEndsAsBackToSignInEnds()
    {
        const QString output = runProbe(QStringLiteral("outage"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(output.count(QLatin1String("asked")), 1);
        QVERIFY2(output.contains(QLatin1String("hidden at once")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("loop ended: 0")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("gone after the loop")), qPrintable(output));
    }

    // The class's groups cannot be read while it is entered: the box that
    // says so closes, and the teacher stays in the program, on the class page.
    void aClassEnteredWithoutItsGroupsKeepsTheProgram()
    {
        const QString output = runProbe(QStringLiteral("groups fail"));
        if (QTest::currentTestFailed())
            return;
        const int box = output.indexOf(QLatin1String("box: "));
        const int page = output.indexOf(QLatin1String("inside: the class page after the box"));
        const int end = output.indexOf(QLatin1String("loop ended: 0"));
        QVERIFY2(box >= 0 && page > box && end > page, qPrintable(output));
    }

private:
    // Runs the probe for `way`, checks that it ended as going back to
    // sign-in ends, and returns what it printed.
    QString runProbe(const QString &way)
    {
        QTemporaryDir marks;
        const QString relaunched = marks.filePath(QStringLiteral("relaunched"));
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORBEL_PROBE_RELAUNCHED"), relaunched);
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/backtosigninprobe"), {way});
        if (!probe.waitForFinished(ProbeMs))
            probe.kill();
        const QString output = QString::fromLocal8Bit(probe.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(probe.readAllStandardError());
        const QString report = output + QStringLiteral("\n--- standard error (end) ---\n") + errors.right(6000);
        [&] {
            QVERIFY2(probe.exitStatus() == QProcess::NormalExit, qPrintable(report));
            QVERIFY2(probe.exitCode() == 0, qPrintable(report));
            QVERIFY2(!errors.contains(QLatin1String("AddressSanitizer")), qPrintable(report));
            QVERIFY2(!errors.contains(QLatin1String("runtime error:")), qPrintable(report));
            // The program started again, once this one had ended.
            QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(relaunched), qPrintable(report), 20000);
        }();
        return output;
    }
};

QTEST_MAIN(TestBackToSignIn)
#include "tst_backtosignin.moc"
