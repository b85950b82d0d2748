// The class's games and tools, each played once with the simulated students
// of the stand-in server: red packets, the random pick, the buzzer, the
// quick-test window and sharing a window of another program.
#include "classroomplaces.h"
#include "pixelchecks.h"
#include "programdriver.h"

#include <QtTest>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

using namespace PixelChecks;

namespace {

// What the Snapwell helper wrote about the shares it captured.
QString shareLog()
{
    return ProgramDriver::programLog(QStringLiteral("share"), QStringLiteral("Share_*.txt"));
}

} // namespace

void ProgramDriver::playRedPacket()
{
    using namespace GamePlaces;
    const int before = serverMark();
    pickFromMenu(ClassroomPlaces::MoreButton, ClassroomPlaces::RedPacketEntry);
    const QString dialog = waitForWindow(RedPacketTitle, RedPacketSize);
    QVERIFY2(!dialog.isEmpty(), "更多 → 红包 opened no dialog");
    QVERIFY2(serverSaw(before, QStringLiteral("POST redPacket/getPlanPoint -> ok"), 1, 10000),
             "the red packet dialog did not fetch the plan's points");
    QTest::qWait(500);
    screenshot(QStringLiteral("16-red-packet"));

    // 50 points in 3 packets: the points box, then the count box below it
    // (Tab from the points goes on to their quick-fill buttons).
    clickIn(dialog, RedPacketPoints);
    key(QStringLiteral("ctrl+a"));
    typeText(QStringLiteral("50"));
    clickIn(dialog, RedPacketCount);
    key(QStringLiteral("ctrl+a"));
    typeText(QStringLiteral("3"));
    QVERIFY2(clickUntilServerSees(dialog, RedPacketStart, before, QStringLiteral("POST redPacket/addRedPacket -> ok")),
             "开始游戏 did not create a red packet");
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1500 \"{\"redPacketId\":"), 1, 10000),
             "the class was not told about the red packet");
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1502 \"{\"points\":"), 1, 15000), "no student grabbed a share");
    // The shares arrive within a few seconds; the dialog then tells them.
    QTest::qWait(3500);
    const int grabs = serverOutput().mid(before).count(QLatin1String("signal 1502 "));
    QVERIFY2(grabs <= 3, qPrintable(QStringLiteral("%1 shares of a packet of 3").arg(grabs)));
    screenshot(QStringLiteral("17-red-packet-grabbed"));

    clickIn(dialog, RedPacketClose);
    QVERIFY2(waitFor([&] { return findWindow(RedPacketTitle, RedPacketSize).isEmpty(); }, 5000),
             "the red packet dialog did not close");
}

void ProgramDriver::playRandomPick()
{
    using namespace GamePlaces;
    const int before = serverMark();
    pickFromMenu(ClassroomPlaces::MoreButton, ClassroomPlaces::RandomPickEntry);
    const QString dialog = waitForWindow(RandomPickTitle, RandomPickSize);
    QVERIFY2(!dialog.isEmpty(), "更多 → 随机点名 opened no dialog");
    QTest::qWait(300);
    // 开始, then 停止 once the names have rolled a while.
    QVERIFY2(clickUntilServerSees(dialog, RandomPickButton, before, QStringLiteral("signal 1900 ")),
             "开始 did not start the random pick");
    QTest::qWait(1500);
    // The pick's content is indented JSON: its frame, as printed, holds it escaped.
    QVERIFY2(clickUntilServerSees(dialog, RandomPickButton, before, QStringLiteral("\\\"status\\\": \\\"finish\\\"")),
             "停止 did not tell the class who was picked");
    QVERIFY2(serverOutput().mid(before).count(QLatin1String("signal 1900 ")) == 2,
             "the pick's start and end were not two 1900s");
    // A student picked just as he left the class cannot answer: the teacher
    // asks again (重新提问, then 停止), as a teacher would.
    const QString answer = QStringLiteral("text 1 \"到！我来回答。\" from ");
    bool answered = serverSaw(before, answer, 1, 8000);
    for (int again = 0; again < 2 && !answered; ++again) {
        const int asked = serverMark();
        QVERIFY2(clickUntilServerSees(dialog, RandomPickButton, asked, QStringLiteral("signal 1900 ")),
                 "重新提问 did not start the random pick again");
        QTest::qWait(1500);
        QVERIFY2(
            clickUntilServerSees(dialog, RandomPickButton, asked, QStringLiteral("\\\"status\\\": \\\"finish\\\"")),
            "停止 did not tell the class who was picked again");
        answered = serverSaw(asked, answer, 1, 8000);
    }
    QVERIFY2(answered, "no picked student answered");
    QTest::qWait(1000);
    screenshot(QStringLiteral("18-random-pick"));

    clickIn(dialog, RandomPickClose);
    QVERIFY2(waitFor([&] { return findWindow(RandomPickTitle, RandomPickSize).isEmpty(); }, 5000),
             "the random pick dialog did not close");
}

void ProgramDriver::playBuzzer()
{
    using namespace GamePlaces;
    const int before = serverMark();
    pickFromMenu(ClassroomPlaces::MoreButton, ClassroomPlaces::BuzzerEntry);
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1800 \"prepare\" from 10001"), 1, 10000),
             "更多 → 抢答器 did not prepare a round");
    const QString dialog = waitForWindow(BuzzerTitle, BuzzerSize);
    QVERIFY2(!dialog.isEmpty(), "the buzzer dialog did not show");
    screenshot(QStringLiteral("19-buzzer-countdown"));
    // A countdown, then the round starts and the students buzz.
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1800 \"start\" from 10001"), 1, 15000),
             "the round did not start");
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1801 \"\" from "), 1, 10000), "no student buzzed");
    QTest::qWait(3000);
    screenshot(QStringLiteral("20-buzzer"));

    const int ending = serverMark();
    QVERIFY2(clickUntilServerSees(dialog, BuzzerEnd, ending, QStringLiteral("signal 1800 \"end\" from 10001")),
             "结束抢答 did not end the round");
    QVERIFY2(waitFor([&] { return findWindow(BuzzerTitle, BuzzerSize).isEmpty(); }, 5000),
             "the buzzer dialog did not close");
}

void ProgramDriver::openQuickTest(QString &window)
{
    using namespace ToolPlaces;
    clickIn(m_mainWindow, ClassroomPlaces::QuickTestButton);
    QVERIFY2(waitFor([&] { return !(window = findWindow(QuickTestTitle, QuickTestSize)).isEmpty(); }, 20000),
             qPrintable(QStringLiteral("测验 opened no quick-test window; windows: ") + windows().join(" | ")));
    // The page is a web page: it is ready once its send button shows.
    QTest::qWait(2500);
    screenshot(QStringLiteral("21-quicktest"));
}

void ProgramDriver::collapseQuickTest(const QString &window)
{
    using namespace ToolPlaces;
    // 收起 puts the window away; the classroom is in front again.
    clickIn(window, QuickTestCollapse);
    QVERIFY2(waitFor([&] { return findWindow(QuickTestTitle, QuickTestSize).isEmpty(); }, 5000),
             "收起 left the quick-test window open");
}

ProgramDriver::SharedProgram::~SharedProgram()
{
    process.kill();
    process.waitForFinished(3000);
}

void ProgramDriver::shareWindow(SharedProgram &shared, QString &titleBar)
{
    using namespace ToolPlaces;
    shared.process.start(QStringLiteral(ORBEL_TESTWINDOW),
                         {SharedTitle, SharedLeft.name(), SharedRight.name(), "40", "560"});
    QVERIFY2(shared.process.waitForStarted(5000), "the test window did not start");
    const QString sharedPattern = QLatin1Char('^') + SharedTitle + QLatin1Char('$');
    QVERIFY2(waitFor(
                 [&] {
                     return !xdotool({"search", "--onlyvisible", "--name", sharedPattern}).isEmpty();
                 },
                 10000),
             "the test window did not show");
    // Painted: its two colours in its own picture.
    QVERIFY2(
        waitFor(
            [&] {
                const WId id =
                    xdotool({"search", "--onlyvisible", "--name", sharedPattern}).section('\n', 0, 0).toULongLong();
                const QImage own = QGuiApplication::primaryScreen()->grabWindow(id).toImage();
                return !own.isNull() && near(own.pixelColor(own.width() / 4, own.height() / 2), SharedLeft)
                    && near(own.pixelColor(own.width() * 3 / 4, own.height() / 2), SharedRight);
            },
            10000),
        "the test window did not paint itself");

    const int before = serverMark();
    clickIn(m_mainWindow, ClassroomPlaces::ShareButton);
    QString picker;
    QVERIFY2(waitFor([&] { return !(picker = findWindow(ShareBarTitle, PickerSize)).isEmpty(); }, 10000),
             qPrintable(QStringLiteral("共享 opened no window picker; windows: ") + windows().join(" | ")));
    // The picker lists the desktop and the test window with its picture: the
    // thumbnail is found by its colours, once it shows.
    const QRect pickerFrame = windowGeometry(picker);
    QPoint thumbnail;
    const auto findThumbnail = [&] {
        const QImage list = grabArea(QRect()).copy(pickerFrame);
        for (int y = 60; y < 360 && thumbnail.isNull(); y += 4) {
            for (int x = 20; x + 120 < list.width() && thumbnail.isNull(); x += 4) {
                if (near(list.pixelColor(x, y), SharedLeft) && near(list.pixelColor(x + 120, y), SharedRight))
                    thumbnail = QPoint(x + 60, y);
            }
        }
        return !thumbnail.isNull();
    };
    QVERIFY2(waitFor(findThumbnail, 10000, 200), "the picker does not show the test window's picture");
    screenshot(QStringLiteral("26-share-picker"));
    clickIn(picker, thumbnail);
    QTest::qWait(300);
    screenshot(QStringLiteral("27-share-chosen"));
    clickIn(picker, ShareConfirm);

    // Sharing: the helper captures the window into the class's video, whose
    // second user makes the client tell the server the new camera layout.
    QVERIFY2(waitFor([&] { return !(titleBar = findWindow(ShareBarTitle, ShareTitleBarSize)).isEmpty(); }, 10000),
             qPrintable(QStringLiteral("the share title bar did not show; windows: ") + windows().join(" | ")));
    QVERIFY2(!findWindow(ShareBarTitle, ShareToolBarSize).isEmpty(), "the share tool bar did not show");
    const QString sharedId = xdotool({"search", "--onlyvisible", "--name", sharedPattern}).section('\n', 0, 0);
    const QString captured = QStringLiteral("--pushShareWnd--targetHwnd: %1").arg(sharedId.toULongLong());
    QVERIFY2(waitFor([&] { return shareLog().contains(captured); }, 10000),
             "Snapwell did not capture the chosen window");
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1103 \""), 1, 10000),
             "the server was not told the class's layout when the share joined");
    QVERIFY2(waitFor([&] { return findWindow(Scenario::ClientTitle, Scenario::MainSize).isEmpty(); }, 5000),
             "the classroom stayed in front of the shared window");
    // The teacher sees the shared window, its two colours, under the share's title bar.
    QVERIFY2(waitFor(
                 [&] {
                     const QImage sharing = grabArea(QRect());
                     return near(sharing.pixelColor(400, 500), SharedLeft)
                         && near(sharing.pixelColor(1200, 500), SharedRight);
                 },
                 10000, 200),
             "the screen does not show the shared window while sharing");
    screenshot(QStringLiteral("28-sharing"));
}

void ProgramDriver::shareWindowAndStop()
{
    using namespace ToolPlaces;
    // A window of another program to share.
    SharedProgram shared;
    QString titleBar;
    RETURN_IF_FAILED(shareWindow(shared, titleBar));

    // The tool bar slides up after a few seconds and the title bar follows it
    // to the screen's top edge; its stop is pressed once it rests there. The
    // bars go and the classroom comes back.
    QVERIFY2(waitFor([&] { return windowGeometry(titleBar).top() <= 1; }, 10000),
             "the share tool bar did not slide away");
    QTest::qWait(500);
    const int stop = serverMark();
    bool stopped = false;
    for (int attempt = 0; attempt < 3 && !stopped; ++attempt) {
        clickIn(titleBar, ShareStop);
        stopped = waitFor([&] { return findWindow(ShareBarTitle, ShareTitleBarSize).isEmpty(); }, 4000);
    }
    QVERIFY2(stopped, "the share title bar stayed after its stop");
    QVERIFY2(waitFor([&] { return shareLog().contains(QLatin1String("[CUSTOM_TYPE_STOP_SHAREWND]")); }, 10000),
             "Snapwell was not told to stop");
    QVERIFY2(serverSaw(stop, QStringLiteral("signal 1103 \""), 1, 10000),
             "the server was not told the class's layout when the share left");
    QVERIFY2(waitFor([&] { return findWindow(Scenario::ClientTitle, Scenario::MainSize) == m_mainWindow; }, 10000),
             "the classroom did not come back after the share");
    QVERIFY(findWindow(ShareBarTitle, ShareToolBarSize).isEmpty());
    QTest::qWait(800);
    const QImage back = screenshot(QStringLiteral("29-share-stopped"));
    const QRect main = windowGeometry(m_mainWindow);
    QVERIFY2(!near(back.pixelColor(main.center()), SharedLeft) && !near(back.pixelColor(main.center()), SharedRight),
             "the classroom still shows the shared window");
}

void ProgramDriver::exitClassFromTheShareBar(QString &chatPanel)
{
    using namespace ToolPlaces;
    SharedProgram shared;
    QString titleBar;
    RETURN_IF_FAILED(shareWindow(shared, titleBar));

    // The tool bar, slid up to the screen's top edge, comes down when the
    // mouse touches the pixel row it leaves there.
    const QString toolBar = findWindow(ShareBarTitle, ShareToolBarSize);
    QVERIFY2(!toolBar.isEmpty(), "the share tool bar did not show");
    QVERIFY2(waitFor(
                 [&] {
                     const QRect bar = windowGeometry(toolBar);
                     xdotool({"mousemove", QString::number(bar.center().x()), "0"});
                     return waitFor([&] { return windowGeometry(toolBar).top() == 0; }, 1000);
                 },
                 10000),
             "the share tool bar did not come down");
    // 讨论: the chat panel, in the middle of the screen.
    clickIn(toolBar, ShareBarDiscuss);
    QVERIFY2(waitFor([&] { return !(chatPanel = findWindow(ShareBarTitle, ChatPanelSize)).isEmpty(); }, 10000),
             qPrintable(QStringLiteral("讨论 opened no chat panel; windows: ") + windows().join(" | ")));
    QTest::qWait(300);
    screenshot(QStringLiteral("51-share-bar-chat"));

    // 退出课堂, and its question's 确定: the class ends, the classroom is back.
    const int before = serverMark();
    clickIn(toolBar, ShareBarExit);
    QString question;
    QVERIFY2(waitFor([&] { return !(question = findWindowNamed(QStringLiteral("^Dialog$"))).isEmpty(); }, 10000),
             "退出课堂 asked nothing");
    QTest::qWait(300);
    screenshot(QStringLiteral("52-share-bar-exit"));
    const QPoint ok = windowGeometry(question).center() + ExitQuestionOkFromMiddle;
    QVERIFY2(waitFor(
                 [&] {
                     xdotool({"mousemove", QString::number(ok.x()), QString::number(ok.y())});
                     xdotool({"click", "1"});
                     return serverSaw(before, QStringLiteral("signal 1100 \"close\" from 10001"), 1, 3000);
                 },
                 15000),
             "the server did not see the class end");
    QVERIFY2(waitFor([&] { return findWindow(ShareBarTitle, ShareToolBarSize).isEmpty(); }, 5000),
             "the share tool bar stayed after 退出课堂");
    QVERIFY2(waitFor([&] { return findWindow(Scenario::ClientTitle, Scenario::MainSize) == m_mainWindow; }, 10000),
             "the classroom did not come back after 退出课堂");
}
