/*
 * Drives the floating student and chat docks, the received-messages viewer, the log viewer and the
 * chat item model against a local test server. One server, one open channel and the process-wide
 * mode object are shared by all the tests, so roster and chat state carries over from one to the
 * next. Input comes in three ways: frames pushed through the server, which arrive later and are
 * polled for; slots and signals called directly; and simulated mouse, key and window events. Where
 * nothing should happen, a test waits a fixed time and then checks that the state is unchanged.
 */
#include "tests/service/channelmessages.h"

#include "classroom/chatdebugcommands.h"
#include "classroom/chatwidget.h"
#include "classroom/kvbasicframe.h"
#include "classroom/kvchatdockwidget.h"
#include "classroom/kvstudentdockwidget.h"
#include "classroom/messagelistmodel.h"
#include "classroom/sharedocks.h"
#include "classroom/sqltreemodel.h"
#include "classroom/studentinfolist.h"
#include "classroom/studentrole.h"
#include "classroom/wstextbrowser.h"

#include "devserver/devserverfixture.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"
#include "core/qtlogtextbrows.h"
#include "video/kvsharewindowtopbar.h"

#include "expectnothing.h"
#include "teacherchannel.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

using namespace ChannelMessages;
using WidgetLookup::child;

namespace {

// The channel is opened for this plan, and frames are pushed to the same plan so that they reach
// the client.
constexpr int Plan = 7001;

} // namespace

// The two floating panels used while a window is shared, the
// received-messages viewer and the chat's item model.
class TestDockPanels : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the test slots in the order declared here, with initTestCase() before them and
    // cleanupTestCase() after. A slot ending in _data fills the rows for the test of the same name
    // and is not a test itself. The order matters: viewer() clears the global websocket client, so
    // tests that need the channel belong before it.
    void initTestCase();
    void cleanupTestCase();
    void hideSide_data();
    void hideSide();
    void slideTargets_data();
    void slideTargets();
    void aDockSlidesAtTheEdge();
    void keysDoNotCloseADock();
    void theStudentDockShowsTheRoster();
    void theChatDockFollowsTheMainChat();
    void chatModel();
    void viewer();
    void theShareBarsShowOneDockAtATime();
    // Last: the log viewer keeps the process's log messages from then on.
    void theLogViewerOpensOnlyWhenNoneExists();

private:
    // Take sentCount() before an action and pass it here afterwards: what earlier tests sent then
    // stays out of the comparison.
    QStringList sentSince(int first) const { return m_channel.sentSince(first); }
    int sentCount() const { return m_channel.sentCount(); }

    // Must stay above m_channel, which is constructed from it; members are initialised in
    // declaration order.
    DevServerFixture m_server;
    TeacherChannel m_channel{m_server, Plan};
    TzWebsocketMode *m_mode = TzWebsocketMode::instance();
};

// Sets up the class the later tests rely on: lesson data of class 301, students 20001 and 20002
// online, and 20002 with an agreed request to speak. A failed check here makes Qt Test skip the
// remaining tests.
void TestDockPanels::initTestCase()
{
    QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
    QVERIFY(m_channel.open());
    SqlTreeModel::instance()->ConnectRoster();
    m_mode->setClassBeginFlagManual(true);
    m_mode->LoadStudentGroups(m_server.data().classById(301).value("groups").toArray());
    m_mode->LoadStudentsData(m_server.data().classById(301).value("students").toArray());
    // Handed straight to the mode object, without a trip through the server. The "agree" for 20002
    // is what puts that student in the first row in theStudentDockShowsTheRoster().
    m_mode->OnReceiveSignalMsg(
        array({signalFrom(20001, "1a2b3", 1006, "online"), signalFrom(20002, "2b3c4", 1006, "online"),
               signalTo(20002, "2b3c4", 1004, "agree")}));
}

void TestDockPanels::cleanupTestCase()
{
    // Already null when viewer() ran to its end; this covers runs of selected tests and a viewer()
    // that stopped early.
    TzGlobalValue::SetWebsocketClient(nullptr);
}

// clang-format off
void TestDockPanels::hideSide_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("side");
    // Reaches over both edges: y is -3, and 1700 + 300 = 2000 lies beyond the width of 1920. The
    // top is expected to win.
    QTest::newRow("top beats right") << QRect(1700, -3, 300, 500) << 1;
    QTest::newRow("top at 0") << QRect(500, 0, 300, 500) << 1;
    // 1620 + 300 = 1920, so a dock that just touches the right edge already counts, as x = 0 does
    // for the left.
    QTest::newRow("right") << QRect(1620, 100, 300, 500) << 3;
    QTest::newRow("left") << QRect(0, 100, 300, 500) << 2;
    QTest::newRow("none") << QRect(200, 100, 300, 500) << 0;
}
// clang-format on

void TestDockPanels::hideSide()
{
    QFETCH(QRect, geometry);
    QFETCH(int, side);
    // The desktop width is passed in, so the rows hold whatever screen the test runs on.
    QCOMPARE(KvDockWidgetBorder::hideSideFor(geometry, 1920), side);
}

// clang-format off
void TestDockPanels::slideTargets_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("shown");
    QTest::addColumn<QPoint>("hidden");
    // Five pixels are the measure throughout. Shown, the dock sits 5 beyond its edge: y = -5 at
    // the top, x = 1920 + 5 - 300 = 1625 at the right. Hidden, a strip of 5 stays on screen: y = 5
    // - 500 = -495, x = 5 - 300 = -295, or x = 1920 - 5 = 1915. The other coordinate is kept.
    QTest::newRow("top") << 1 << QPoint(400, -5) << QPoint(400, -495);
    QTest::newRow("left") << 2 << QPoint(-5, 100) << QPoint(-295, 100);
    QTest::newRow("right") << 3 << QPoint(1625, 100) << QPoint(1915, 100);
    QTest::newRow("none") << 0 << QPoint(400, 100) << QPoint(400, 100);
}
// clang-format on

void TestDockPanels::slideTargets()
{
    QFETCH(int, side);
    QFETCH(QPoint, shown);
    QFETCH(QPoint, hidden);
    const QRect geometry(400, 100, 300, 500);
    QCOMPARE(KvDockWidgetBorder::slideTarget(side, true, geometry, 1920), side == 0 ? geometry.topLeft() : shown);
    QCOMPARE(KvDockWidgetBorder::slideTarget(side, false, geometry, 1920), side == 0 ? geometry.topLeft() : hidden);
}

// Releasing the mouse settles which edge the dock belongs to; leave and enter events then slide it
// out and back. Those events are sent by hand, so the real cursor plays no part.
void TestDockPanels::aDockSlidesAtTheEdge()
{
    KvStudentDockWidget dock;
    QVERIFY(dock.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(dock.windowFlags() & Qt::FramelessWindowHint);
    dock.initStudentList();
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    const int desktop = QApplication::desktop()->width();
    dock.move(desktop - dock.width() + 20, 200);
    // The window system may apply a move late, and the release below has to find the dock already
    // 20 pixels past the right edge.
    QTRY_COMPARE(dock.x(), desktop - dock.width() + 20);
    QTest::mouseRelease(&dock, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(dock.hideSide(), int(KvDockWidgetBorder::HideRight));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&dock, &leave);
    // On a desktop 1920 wide this is x = 1915, and with a dock 300 wide the enter event below
    // brings it back to 1625, as in the "right" row of slideTargets_data().
    QTRY_COMPARE(dock.x(), desktop - 5);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&dock, &enter);
    QTRY_COMPARE(dock.x(), desktop + 5 - dock.width());
    // Dropped away from the edges it stays where it is.
    dock.move(300, 200);
    QTRY_COMPARE(dock.pos(), QPoint(300, 200));
    // This second release is needed to drop the right edge chosen earlier; the leave event after
    // it must then move nothing.
    QTest::mouseRelease(&dock, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QApplication::sendEvent(&dock, &leave);
    TestSupport::expectNothingFor(200);
    QCOMPARE(dock.pos(), QPoint(300, 200));
}

// The key events are delivered before keyClick() returns, so a dock that closed on them would
// already be hidden at the check. The close button must still work.
void TestDockPanels::keysDoNotCloseADock()
{
    KvChatDockWidget dock;
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    QTest::keyClick(&dock, Qt::Key_Escape);
    QTest::keyClick(&dock, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(dock.isVisible());
    dock.initDockedChat();
    QTest::mouseClick(child<QPushButton>(&dock, "btnClose"), Qt::LeftButton);
    QVERIFY(!dock.isVisible());
}

void TestDockPanels::theStudentDockShowsTheRoster()
{
    KvStudentDockWidget dock;
    dock.initStudentList();
    dock.resize(300, 500);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    StudentTreeView *tree = dock.studentList()->studentTreeView();
    QVERIFY(tree->isDockMode());
    // Meaningful only once the dock is on screen: a child of a hidden window reports isVisible()
    // as false whatever its own state.
    QVERIFY(!child<QWidget>(&dock, "widgetToolBar")->isVisible());
    // The first top-level row is the group of online students; its children are the students.
    const QModelIndex online = tree->model()->index(0, 0);
    QCOMPARE(tree->model()->rowCount(online), m_mode->GetOnlineCount());
    QCOMPARE(tree->model()->index(0, 0, online).data(StudentRole::Uid).toInt(), 20002); // speaking first
    // Expanded two seconds after sharing starts.
    QTRY_VERIFY_WITH_TIMEOUT(tree->isExpanded(online), 4000);
    QCoreApplication::processEvents(); // the expanded rows laid out
    QVERIFY(dock.grab().save(TestSupport::outputFolder() + QStringLiteral("/dock-students.png")));
}

// The main chat and the docked one are two views of the same channel. Each step acts on one side
// and checks the other, and the steps build on each other, so their order matters.
void TestDockPanels::theChatDockFollowsTheMainChat()
{
    KvBasicFrame frame;
    KvChatDockWidget dock;
    dock.initDockedChat();
    dock.resize(300, 500);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    ChatWidget *main = frame.chatWidget();
    ChatWidget *docked = dock.chat();

    // A mode switched in the dock goes out once and shows in the main chat.
    int first = sentCount();
    QTest::mouseClick(child<QPushButton>(docked, "btnChat"), Qt::LeftButton);
    QTRY_COMPARE(sentSince(first), QStringList{"1010 notalk"});
    QVERIFY(child<QPushButton>(main, "btnChat")->property("forbid").toBool());
    // And the other way round.
    first = sentCount();
    QTest::mouseClick(child<QPushButton>(main, "btnSee"), Qt::LeftButton);
    QTRY_COMPARE(sentSince(first), QStringList{"1010 reply"});
    QVERIFY(child<QPushButton>(docked, "btnSee")->property("forbid").toBool());
    // The modes exclude each other: choosing "reply" must also take the mark off the button
    // pressed before.
    QVERIFY(!child<QPushButton>(docked, "btnChat")->property("forbid").toBool());
    // If a chat answered the other's change by sending it again, a second message would turn up in
    // this time.
    TestSupport::expectNothingFor(300);
    QCOMPARE(sentSince(first).size(), 1);

    // The main window's notices reach both chats.
    emit frame.insertMsg(QStringLiteral("Student <font color='#ff6705'>李明</font> stop speaking!"));
    QCOMPARE(docked->lineText(docked->lineCount() - 1), QStringLiteral("Student 李明 stop speaking!"));
    QCOMPARE(main->lineText(main->lineCount() - 1), QStringLiteral("Student 李明 stop speaking!"));

    // Lines from the channel reach the docked chat as well.
    m_server.channel().pushFrame(
        Plan, ChannelMessages::frame(QList<QJsonObject>{text(9001, 20001, "1a2b3", "老师，我有一个问题")}).toUtf8());
    QTRY_COMPARE(docked->lineText(docked->lineCount() - 1), QStringLiteral("老师，我有一个问题"));
    QVERIFY(dock.grab().save(TestSupport::outputFolder() + QStringLiteral("/dock-chat.png")));

    // "cmd-http" typed in either chat opens the received-messages viewer.
    auto *input = child<QTextEdit>(docked, "textEdit");
    input->setPlainText(QStringLiteral("cmd-http"));
    QTest::keyClick(input, Qt::Key_Return);
    QPointer<WsTextBrowser> viewer = WsTextBrowser::lastCreated();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->size(), QSize(500, 350));
    viewer->close();

    // The class allows hands again: the main panel draws them.
    frame.onUpdateAllowHandsUpStatus(false);
    QVERIFY(frame.studentInfoList()->studentTreeView()->handsUpForbidden());
    frame.onUpdateAllowHandsUpStatus(true);
    QVERIFY(!frame.studentInfoList()->studentTreeView()->handsUpForbidden());

    // Rebinding clears the docked rows; unbinding stops new ones.
    emit frame.bindTopBarChatWS();
    QCOMPARE(docked->lineCount(), 0);
    emit frame.unBindTopBarChatWS();
    m_server.channel().pushFrame(
        Plan, ChannelMessages::frame(QList<QJsonObject>{text(9002, 20001, "1a2b3", "again")}).toUtf8());
    // That a line does not come cannot be polled for, so the pushed frame is given ample time to
    // arrive before the count is checked.
    TestSupport::expectNothingFor(600);
    QCOMPARE(docked->lineCount(), 0);
}

void TestDockPanels::chatModel()
{
    // The model is a process-wide instance and may hold lines from earlier tests, so row counts
    // are compared with the count at the start.
    MessageListModel *model = MessageListModel::instance();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->bindSource();
    // Bound twice on purpose: a doubled connection would insert two rows for the one message
    // below.
    model->bindSource();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy cleared(model, &MessageListModel::clearAll);
    const int rows = model->rowCount();
    m_mode->OnReceiveTextMsg(array({text(1, 20001, "1a2b3", "hi")}));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model->rowCount(), rows + 1);
    QVERIFY(!model->data(model->index(rows, 0)).isValid());
    // Loading a student list again empties the chat model, with clearAll emitted once.
    m_mode->LoadStudentsData(m_server.data().classById(301).value("students").toArray());
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(model->rowCount(), 0);
}

void TestDockPanels::viewer()
{
    // Held by a QPointer because the viewer deletes itself when closed; the pointer turning null
    // is how that is checked.
    QPointer<WsTextBrowser> viewer = WsTextBrowser::create();
    QVERIFY(viewer);
    QCOMPARE(WsTextBrowser::lastCreated(), viewer.data());
    viewer->OnReceiveSignalMsg(QJsonArray());
    QCOMPARE(viewer->logText(), QStringLiteral("[\n]\n"));
    // What arrives is shown as text, markup and all.
    m_server.channel().pushFrame(
        Plan, ChannelMessages::frame(QList<QJsonObject>{text(9003, 20001, "1a2b3", "<b>x</b>")}).toUtf8());
    QTRY_VERIFY(viewer->logText().contains(QStringLiteral("\"c\": \"<b>x</b>\"")));
    viewer->OnClear();
    QCOMPARE(viewer->logText(), QString());
    // Shown, it follows what comes: each batch scrolls into view.
    viewer->resize(300, 200);
    viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    auto *log = viewer->findChild<QTextBrowser *>();
    QVERIFY(log);
    for (int i = 0; i < 6; ++i) {
        viewer->OnReceiveTextMsg(QJsonArray{QJsonObject{{QStringLiteral("i"), i}}});
        // Lets the new text be laid out and the scroll bar updated before its position is read.
        QCoreApplication::processEvents();
        QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
    }
    // Without this the loop could pass with nothing to scroll, comparing 0 with 0 each time.
    QVERIFY(log->verticalScrollBar()->maximum() > 0);
    viewer->close();
    QTRY_VERIFY(!viewer);
    // Outside a class there is nothing to show.
    TzGlobalValue::SetWebsocketClient(nullptr);
    QVERIFY(!WsTextBrowser::create());
}

// The bars only emit requests; ShareDocks answers them by showing one dock, hiding the other, or
// hiding both. Preparing must not show either.
void TestDockPanels::theShareBarsShowOneDockAtATime()
{
    KvShareWindowTopBar bar;
    // Made with the bars, hidden until asked for.
    ShareDocks docks(&bar, nullptr);
    QVERIFY(docks.studentDock() && docks.chatDock());
    QVERIFY(!docks.studentDock()->isVisible() && !docks.chatDock()->isVisible());
    emit bar.docksPrepareRequested();
    QVERIFY(!docks.studentDock()->isVisible() && !docks.chatDock()->isVisible());

    emit bar.studentDockRequested();
    QVERIFY(QTest::qWaitForWindowExposed(docks.studentDock()));
    QVERIFY(!docks.chatDock()->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The dock opens centred on the primary screen: a dock 300 wide on a screen 1920 wide gets x =
    // (1920 - 300) / 2 = 810. The division is in whole pixels.
    QCOMPARE(docks.studentDock()->pos(),
             QPoint((screen.width() - docks.studentDock()->width()) / 2,
                    (screen.height() - docks.studentDock()->height()) / 2));
    QVERIFY(docks.studentDock()->windowFlags() & Qt::WindowStaysOnTopHint);

    emit bar.chatDockRequested();
    QVERIFY(QTest::qWaitForWindowExposed(docks.chatDock()));
    QVERIFY(!docks.studentDock()->isVisible());

    emit bar.docksHideRequested();
    QVERIFY(!docks.studentDock()->isVisible() && !docks.chatDock()->isVisible());
}

void TestDockPanels::theLogViewerOpensOnlyWhenNoneExists()
{
    // The first command creates the viewer at its default size; the resize below then makes a
    // replaced or reset window noticeable.
    ChatDebugCommands::openQtLogWindow();
    QPointer<QtLogTextBrows> viewer = QtLogTextBrows::openViewer();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(viewer->size(), QSize(500, 350));
    // A second command leaves the open viewer as the teacher left it.
    viewer->resize(420, 300);
    ChatDebugCommands::openQtLogWindow();
    QCOMPARE(QtLogTextBrows::openViewer(), viewer.data());
    QCOMPARE(viewer->size(), QSize(420, 300));
    int viewers = 0;
    // Counts the windows themselves, since openViewer() returns a single pointer and would not
    // reveal a second viewer.
    for (QWidget *window : QApplication::topLevelWidgets())
        viewers += qobject_cast<QtLogTextBrows *>(window) ? 1 : 0;
    QCOMPARE(viewers, 1);
    viewer->close();
    QTRY_VERIFY(!viewer);
}

// Supplies main() with a QApplication. The moc file is included after it because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(TestDockPanels)
#include "tst_dockpanels.moc"
