// Back to sign-in from inside each of the class page's waits: the teacher
// answers the reconnect question while a menu, a dialog, a question or a
// synchronous request of the class page still waits. Each way is played by
// the probe program (backtosigninprobe.cpp) in a process of its own, as the
// program runs, in its own event loop: the answer comes from inside the
// wait (a loop nested in the program's own), and the program must end as
// going back to sign-in ends (its loop ends, exit status 0, the window gone
// and the program started again), with nothing run on freed memory (the
// sanitizer build says so on its own) and nothing aborted. What the server
// receives after the answer is checked too: no request sent again, the
// hands forbidden as often as the steps say, a start that the teacher left
// closes the class it opened, and nothing sent later than the client's
// bound after the answer. Nothing comes on the screen once the window has
// closed, and no box comes up after the answer.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int ProbeMs = 120000;
// The requests after the answer may take this long all together (the
// client's own bound), and the program's end a little more.
constexpr int LeaveBoundMs = 3000;
constexpr int EndMarginMs = 4000;

QString lineAfter(const QString &output, const QString &start)
{
    const int at = output.indexOf(start);
    if (at < 0)
        return QString();
    const int end = output.indexOf(QLatin1Char('\n'), at);
    return output.mid(at + start.size(), end < 0 ? -1 : end - at - start.size()).trimmed();
}

int numberAfter(const QString &output, const QString &start)
{
    const QString text = lineAfter(output, start);
    int digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    return digits > 0 ? text.left(digits).toInt() : -1;
}

} // namespace

class TestBackToSignIn : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void endsAsBackToSignInEnds_data()
    {
        QTest::addColumn<QString>("way");
        // A start was under way: the server gets the close of its class.
        QTest::addColumn<bool>("closesTheClass");
        // How often the server is told to forbid the hands after the answer:
        // once as a started class stops, never for a class not started. (The
        // box ticked again from inside its own click tells the class no
        // second time.)
        QTest::addColumn<int>("forbids");
        // The request the server holds, where the way waits for that one.
        QTest::addColumn<QString>("held");
        // The student panel's "More" menu and what it opens.
        QTest::newRow("more menu") << "more menu" << false << 1 << "";
        QTest::newRow("random pick") << "random pick" << false << 1 << "";
        QTest::newRow("buzzer") << "buzzer" << false << 1 << "";
        QTest::newRow("red packet") << "red packet" << false << 1 << "";
        // The red packet's points come late: while the server opens the
        // class, and after the answer while the way out waits.
        QTest::newRow("red packet opened during the start") << "red packet opened during the start" << true << 0 << "";
        QTest::newRow("red packet points late") << "red packet points late" << false << 1 << "";
        // Ending the class: its question, its close request, every speaker
        // stopped; the share bar's own question.
        QTest::newRow("exit question") << "exit question" << false << 1 << "";
        QTest::newRow("exit close request") << "exit close request" << false << 1 << "1100 close";
        QTest::newRow("exit finishAll") << "exit finishAll" << false << 1 << "";
        // The slowest way out: nothing after the close is answered, and the
        // window-capture helper runs and is closed on the way.
        QTest::newRow("exit finishAll, network gone, helper running")
            << "exit finishAll, network gone, helper running" << false << 1 << "";
        QTest::newRow("share bar exit question") << "share bar exit question" << false << 1 << "";
        // Starting the class: balance, its box, and the three commands.
        QTest::newRow("start balance") << "start balance" << false << 0 << "";
        QTest::newRow("start no balance") << "start no balance" << false << 0 << "";
        QTest::newRow("start open") << "start open" << true << 0 << "";
        QTest::newRow("start start") << "start start" << true << 0 << "";
        QTest::newRow("start hands forbid") << "start hands forbid" << true << 0 << "";
        // The network has gone: the server gets the close, and never answers.
        QTest::newRow("start open, network gone") << "start open, network gone" << true << 0 << "";
        // The class opened again after the channel came back.
        QTest::newRow("resend start") << "resend start" << false << 1 << "";
        // The forbid box of the student panel, the layout switch, the menus of
        // the camera and microphone buttons and of a video tile.
        QTest::newRow("hands forbid box") << "hands forbid box" << false << 1 << "";
        QTest::newRow("gallery") << "gallery" << false << 1 << "";
        QTest::newRow("camera menu") << "camera menu" << false << 1 << "";
        QTest::newRow("microphone menu") << "microphone menu" << false << 1 << "";
        QTest::newRow("tile menu") << "tile menu" << false << 1 << "";
        // The quick-test window's page menu.
        QTest::newRow("quick-test menu") << "quick-test menu" << false << 1 << "";
        // The class being entered: its course, then its groups (with the log
        // viewer open).
        QTest::newRow("class load course") << "class load course" << false << 0 << "";
        QTest::newRow("class load groups") << "class load groups" << false << 0 << "";
    }
    // clang-format on

    void endsAsBackToSignInEnds()
    {
        QFETCH(QString, way);
        QFETCH(bool, closesTheClass);
        QFETCH(int, forbids);
        QFETCH(QString, held);
        const QString output = runProbe(way);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(output.contains(QStringLiteral("inside: ") + way), qPrintable(output));
        // The answer came from inside the wait: a loop nested in the program's own.
        const int outermost = numberAfter(output, QStringLiteral("outermost level: "));
        QVERIFY2(outermost >= 1, qPrintable(output));
        const int level = numberAfter(output, QStringLiteral("(loop level "));
        QVERIFY2(level > outermost, qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("loop ended: 0")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("gone after the loop")), qPrintable(output));
        // The way waited for the request the server held, and no other.
        if (!held.isEmpty()) {
            QCOMPARE(lineAfter(output, QStringLiteral("held: ")), held);
            QCOMPARE(lineAfter(output, QStringLiteral("waited for: ")), held);
        }
        if (way.endsWith(QLatin1String("helper running")))
            QCOMPARE(lineAfter(output, QStringLiteral("helper running at the answer: ")), QStringLiteral("yes"));

        // What the server received after the answer: nothing sent again, the
        // hands forbidden as often as the steps say, and the class that a
        // left start may have opened closed again, and no other class opened
        // or closed.
        const QString received = lineAfter(output, QStringLiteral("after the answer: "));
        const QStringList requests = received.isEmpty() ? QStringList() : received.split(QStringLiteral(", "));
        const QString waitedFor = lineAfter(output, QStringLiteral("waited for: "));
        if (!waitedFor.isEmpty())
            QVERIFY2(!requests.contains(waitedFor), qPrintable(output));
        QVERIFY2(requests.count(QStringLiteral("1004 disable_all")) == forbids, qPrintable(output));
        QVERIFY2(!requests.contains(QStringLiteral("1100 open")), qPrintable(output));
        QVERIFY2(requests.count(QStringLiteral("1100 close")) == (closesTheClass ? 1 : 0), qPrintable(output));
        if (closesTheClass) {
            const QString plans = lineAfter(output, QStringLiteral("closed plans: "));
            const QString entered = plans.section(QStringLiteral("(entered "), 1).chopped(1);
            QVERIFY2(plans.section(QLatin1Char(' '), 0, 0) == entered, qPrintable(output));
        }
        QVERIFY2(numberAfter(output, QStringLiteral("re-sent after the answer: ")) == 0, qPrintable(output));
        // No reply opens anything after the answer: the red packet's
        // dialog, which asks for its list as it opens, is not opened.
        QVERIFY2(output.contains(QLatin1String("posted after the answer: ")), qPrintable(output));
        QVERIFY2(!lineAfter(output, QStringLiteral("posted after the answer: ")).contains(QLatin1String("redPacket/")),
                 qPrintable(output));
        // Nothing is sent later than the client's bound after the answer, and
        // the sign-in comes back within it and the program's end, also when
        // the network has gone.
        const int lastSent = numberAfter(output, QStringLiteral("ms from the answer to the last request sent: "));
        QVERIFY2(lastSent <= LeaveBoundMs, qPrintable(output));
        const int ms = numberAfter(output, QStringLiteral("ms from the answer to the end: "));
        QVERIFY2(ms >= 0 && ms < LeaveBoundMs + EndMarginMs, qPrintable(output));
        // Nothing comes on the screen once the window has closed: no box
        // that code resuming after the waits opens over it.
        QVERIFY2(output.contains(QLatin1String("mapped after the close: ")), qPrintable(output));
        QVERIFY2(lineAfter(output, QStringLiteral("mapped after the close: ")).isEmpty(), qPrintable(output));
        // Nor does a box come up before the close that the way out would wait on.
        QVERIFY2(output.contains(QLatin1String("modal after the answer: ")), qPrintable(output));
        QVERIFY2(lineAfter(output, QStringLiteral("modal after the answer: ")).isEmpty(), qPrintable(output));
        qInfo().noquote() << way << "- last request sent" << lastSent << "ms after the answer, end after" << ms << "ms";
    }

    // Every connection hangs while a class runs: the question comes on its
    // own, the class page stays as it is until the window closes, nothing
    // asks again while the class is taken down, and the program ends as
    // above.
    void anOutageEndsAsBackToSignInEnds()
    {
        const QString output = runProbe(QStringLiteral("outage"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(output.count(QLatin1String("asked")), 1);
        QVERIFY2(output.contains(QLatin1String("still shown")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("loop ended: 0")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("gone after the loop")), qPrintable(output));
        // The server gets the hands forbidden as the class stops, once, and
        // its late answer is not waited for beyond the client's bound.
        QCOMPARE(lineAfter(output, QStringLiteral("after the answer: ")), QStringLiteral("1004 disable_all"));
        QCOMPARE(numberAfter(output, QStringLiteral("re-sent after the answer: ")), 0);
        const int ms = numberAfter(output, QStringLiteral("ms from the answer to the end: "));
        QVERIFY2(ms >= 0 && ms < LeaveBoundMs + EndMarginMs, qPrintable(output));
    }

    // The teacher types into the chat as the channel drops and the
    // reconnect question opens: the Enter that would send the line and the
    // blanks in it press no button of the question. The class stays, with
    // the line still in the input, until the channel is back; only a click
    // goes back to sign-in.
    void keysMeantForTheChatAnswerNoQuestion()
    {
        const QString output = runProbe(QStringLiteral("typing into the chat"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(lineAfter(output, QStringLiteral("after Enter and Space: ")) == QLatin1String("asked, in the class"),
                 qPrintable(output));
        QVERIFY2(lineAfter(output, QStringLiteral("the class goes on: "))
                     == QLatin1String("yes, its input holding: hello world"),
                 qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("inside: typing into the chat")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("loop ended: 0")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("gone after the loop")), qPrintable(output));
    }

    // The class has ended and the window-capture helper started with it
    // still runs (it stays until the class page is left): the way back
    // closes it all the same. Left running, it would watch for the program
    // started again, and stay with its window for ever.
    void theHelperOfAnEndedClassEndsWithTheProgram()
    {
        const QString output = runProbe(QStringLiteral("class ended, helper running"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(lineAfter(output, QStringLiteral("helper running at the answer: ")), QStringLiteral("yes"));
        QVERIFY2(output.contains(QLatin1String("loop ended: 0")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("gone after the loop")), qPrintable(output));
        QCOMPARE(lineAfter(output, QStringLiteral("helper alive after the end: ")), QStringLiteral("no"));
        // Nothing of the ended class is sent again.
        QCOMPARE(lineAfter(output, QStringLiteral("after the answer: ")), QString());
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
