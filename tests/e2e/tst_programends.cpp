// The ways a teacher ends the program, each after one of the class's games
// or tools, played through the real programs: the calendar's close, 切换账号,
// the window manager's close of the class page during a class and then of
// the calendar, 返回登录 from the question the lost channel asks, and
// 退出课堂 from the share bar with its chat panel open. Each
// ends with status 0 or back at sign-in, with no crash (no dump, no apology),
// no helper left behind, and the class it ran closed on the server.
#include "classroomplaces.h"
#include "programdriver.h"

#include <QtTest>

namespace {

enum class Activity { None, QuickTest, RedPackets, Buzzer, RandomPick, Sharing };
enum class End { CalendarClose, SignOut, WindowManagerClose, BackToSignIn, ShareBarExit };

// The question the lost channel asks, with its one button (返回登录).
const QString QuestionTitle = QStringLiteral("^Dialog$");

} // namespace

Q_DECLARE_METATYPE(Activity)
Q_DECLARE_METATYPE(End)

class ProgramEnds : public ProgramDriver
{
    Q_OBJECT

public:
    ProgramEnds()
        : ProgramDriver(QStringLiteral("programends"))
    {}

private slots:
    void cleanup()
    {
        if (QTest::currentTestFailed())
            screenshot(QStringLiteral("FAILED"));
        stopPrograms();
        for (const QString &pid : qAsConst(m_helperPids)) {
            if (!processGone(pid.toLongLong()))
                QProcess::execute(QStringLiteral("kill"), {pid});
        }
        m_helperPids.clear();
    }

    void endsCleanly_data()
    {
        QTest::addColumn<Activity>("activity");
        QTest::addColumn<End>("end");
        QTest::newRow("quick test, the calendar's close") << Activity::QuickTest << End::CalendarClose;
        QTest::newRow("red packets, 切换账号") << Activity::RedPackets << End::SignOut;
        QTest::newRow("buzzer, the window manager's close") << Activity::Buzzer << End::WindowManagerClose;
        QTest::newRow("random pick, 返回登录") << Activity::RandomPick << End::BackToSignIn;
        QTest::newRow("sharing, the window manager's close") << Activity::Sharing << End::WindowManagerClose;
        QTest::newRow("nothing, the calendar's close") << Activity::None << End::CalendarClose;
        QTest::newRow("the share bar's chat, its 退出课堂") << Activity::None << End::ShareBarExit;
    }

    void endsCleanly()
    {
        QFETCH(Activity, activity);
        QFETCH(End, end);
        m_runName = QStringLiteral("programends-%1").arg(QString::fromUtf8(QTest::currentDataTag()));
        const QStringList dumpsBefore = crashDumps();

        RETURN_IF_FAILED(startServer({"--commands"}));
        RETURN_IF_FAILED(startClient());
        RETURN_IF_FAILED(signIn());
        RETURN_IF_FAILED(enterTodaysClass());
        const int classStart = serverMark();
        RETURN_IF_FAILED(startClass());
        // The helper starts with the class.
        QVERIFY2(waitFor([&] { return !noteHelpers().isEmpty(); }, 10000), "Snapwell did not start with the class");

        RETURN_IF_FAILED(use(activity));
        RETURN_IF_FAILED(take(end));

        QVERIFY2(serverOutput().mid(classStart).contains(QLatin1String("signal 1100 \"close\" from 10001")),
                 "the class stayed open on the server");
        expectHelpersGone(15000);
        QVERIFY2(crashDumps() == dumpsBefore,
                 qPrintable(QStringLiteral("the client crashed: ") + crashDumps().join(QLatin1Char(' '))));
        QVERIFY2(findAnyWindow(QLatin1Char('^') + Scenario::ApologyTitle + QLatin1Char('$')).isEmpty(),
                 "the client shows its apology for a crash");
    }

private:
    void use(Activity activity)
    {
        switch (activity) {
        case Activity::None:
            return;
        case Activity::QuickTest: {
            QString window;
            RETURN_IF_FAILED(openQuickTest(window));
            collapseQuickTest(window);
            return;
        }
        case Activity::RedPackets:
            playRedPacket();
            return;
        case Activity::Buzzer:
            playBuzzer();
            return;
        case Activity::RandomPick:
            playRandomPick();
            return;
        case Activity::Sharing:
            shareWindowAndStop();
            return;
        }
    }

    void take(End end)
    {
        switch (end) {
        case End::CalendarClose:
            RETURN_IF_FAILED(endClass());
            RETURN_IF_FAILED(leaveClass());
            clickIn(m_mainWindow, ClassroomPlaces::CloseButton);
            expectExitedCleanly();
            return;
        case End::SignOut:
            RETURN_IF_FAILED(endClass());
            RETURN_IF_FAILED(leaveClass());
            signOut();
            return;
        case End::WindowManagerClose:
            closeClassDuringTheClass();
            return;
        case End::BackToSignIn:
            backToSignInFromTheQuestion();
            return;
        case End::ShareBarExit:
            exitFromTheShareBarWithItsChatOpen();
            return;
        }
    }

    // 退出课堂 on the share bar, its chat panel open, ends the class; then
    // the class page is left. The panel went with the class: what the
    // teacher types where it stood reaches no server. The calendar's close
    // ends the program.
    void exitFromTheShareBarWithItsChatOpen()
    {
        using namespace ToolPlaces;
        QString chatPanel;
        RETURN_IF_FAILED(exitClassFromTheShareBar(chatPanel));
        RETURN_IF_FAILED(leaveClass());
        // Raised as a window manager keeps it on top: without one the
        // calendar, raised since, would cover a panel left shown.
        const int typed = serverMark();
        xdotool({"windowraise", chatPanel});
        clickIn(chatPanel, ChatPanelInput);
        typeText(QStringLiteral("hello"));
        key(QStringLiteral("Return"));
        QVERIFY2(!serverSaw(typed, QStringLiteral("text 1 \"hello\" from 10001"), 1, 3000),
                 "what was typed into the chat panel reached the class left");
        screenshot(QStringLiteral("53-share-bar-class-left"));
        QVERIFY2(findWindow(ShareBarTitle, ChatPanelSize).isEmpty(),
                 "a panel of the share bar outlived the class page");
        clickIn(m_mainWindow, ClassroomPlaces::CloseButton);
        expectExitedCleanly();
    }

    // The window manager's close of the class page asks as its own close
    // button does; once answered the class ends, the next close leaves the
    // page and the calendar's close ends the program.
    void closeClassDuringTheClass()
    {
        const int before = serverMark();
        closeAsWindowManager(m_mainWindow);
        QVERIFY2(waitFor([&] { return !findWindowNamed(QuestionTitle).isEmpty(); }, 10000),
                 "the window manager's close of the class page asked nothing during the class");
        screenshot(QStringLiteral("wm-close-question"));
        clickIn(m_mainWindow, ClassroomPlaces::EndConfirm);
        QVERIFY2(serverSaw(before, QStringLiteral("signal 1100 \"close\" from 10001"), 1, 15000),
                 "the server did not see the class end");
        const QString leaving = QStringLiteral("notifyWndShare hwnd:");
        const int left = clientLog().count(leaving);
        closeAsWindowManager(m_mainWindow);
        QVERIFY2(waitFor([&] { return clientLog().count(leaving) > left; }, 15000), "the class page was not left");
        QVERIFY2(waitFor([&] { return !findWindow(Scenario::ClientTitle, Scenario::MainSize).isEmpty(); }, 5000),
                 "the calendar did not show after the class page");
        closeAsWindowManager(findWindow(Scenario::ClientTitle, Scenario::MainSize));
        expectExitedCleanly();
    }

    // The class ends; then the server goes away, and the question the lost
    // channel asks is answered with 返回登录.
    void backToSignInFromTheQuestion()
    {
        RETURN_IF_FAILED(endClass());
        const int before = serverMark();
        m_server.write("outage 60000\n");
        QVERIFY2(serverSaw(before, QStringLiteral("devserver: network down"), 1, 5000), "the server did not go away");
        QVERIFY2(waitFor([&] { return clientLog().contains(QLatin1String("onShowReconnectDialog...")); }, 20000),
                 "the lost channel asked nothing");
        // The question shows its waiting animation above its text: the
        // tallest of the client's boxes.
        QString question;
        QVERIFY2(waitFor(
                     [&] {
                         question = tallestBox();
                         return windowGeometry(question).height() > 150;
                     },
                     5000),
                 qPrintable(QStringLiteral("the question did not show; windows: ") + windows().join(" | ")));
        QTest::qWait(500);
        screenshot(QStringLiteral("reconnect-question"));
        const QRect frame = windowGeometry(question);
        // Its one button, centred at the bottom.
        clickIn(question, QPoint(frame.width() / 2, frame.height() - 27));
        awaitSignInAgain();
    }

    QString tallestBox()
    {
        QString tallest;
        const QStringList boxes = clientWindows(QuestionTitle);
        for (const QString &box : boxes) {
            if (tallest.isEmpty() || windowGeometry(box).height() > windowGeometry(tallest).height())
                tallest = box;
        }
        return tallest;
    }

    void expectExitedCleanly()
    {
        QVERIFY2(clientEnded(15000), "the client did not end");
        QVERIFY2(m_client.exitStatus() == QProcess::NormalExit, "the client crashed on its way out");
        QCOMPARE(m_client.exitCode(), 0);
    }
};

QTEST_MAIN(ProgramEnds)
#include "tst_programends.moc"
