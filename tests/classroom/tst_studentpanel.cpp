/*
 * Runs the classroom's student panel through Qt Test. Classroom signals are built as JSON and
 * handed straight to the TzWebsocketMode singleton. Results are read back from the tree's model,
 * from the row layout its delegate computes, and from the commands the channel recorded. The
 * singletons and the server last for the whole run while the panel is built anew for each test, so
 * init() has to reset the shared class state before it makes a panel. Effects of a dispatched
 * signal are often checked at once, while commands the client sends are mostly polled for.
 */
#include "tests/service/channelmessages.h"

#include "classroom/popmenu.h"
#include "classroom/sqltreemodel.h"
#include "classroom/studentfiltergroupmodel.h"
#include "classroom/studentfiltermodel.h"
#include "classroom/studentinfolist.h"
#include "classroom/studentitemdelegate.h"
#include "classroom/studentrole.h"
#include "classroom/studentrowlayout.h"
#include "classroom/studenttreerefresher.h"
#include "classroom/studenttreeview.h"

#include "activities/randdialog.h"
#include "activities/redpacketdialog.h"
#include "core/kvanimationtip.h"
#include "core/kvconfig.h"
#include "devserver/devfault.h"
#include "devserver/devserverfixture.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include "expectnothing.h"
#include "modalanswer.h"
#include "paintnow.h"
#include "teacherchannel.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <QScreen>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace ChannelMessages;

// Lets a test table column hold a list of signals, which theMenuFollowsItsStudent_data() needs:
// columns are stored and fetched through the meta-type system.
Q_DECLARE_METATYPE(QList<QJsonObject>)
using WidgetLookup::child;
using WidgetLookup::texts;

namespace {

constexpr int Plan = 7001;
// Each string goes with one uid throughout the tests: Li 20001, Zhang 20002, Wang 20003, Zhao
// 20004. They read as hexadecimal numbers, so Zhang's "2b3c4" is the token 0x2b3c4 that
// speakerLimit() puts in the menu state.
const QString Li = QStringLiteral("1a2b3"), Zhang = QStringLiteral("2b3c4"), Wang = QStringLiteral("3c4d5"),
              Zhao = QStringLiteral("4d5e6");

} // namespace

// The student panel against the stand-in server's channel: the tree's
// groups, order and filters, the icons and the menu that command one
// student, and the class-wide switches.
class TestStudentPanel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these private slots in the order they are declared. A slot ending in _data
    // fills the table for the slot of the same name, and init() and cleanup() run around each row
    // of such a table, not just around each function.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void groupsAndCounts();
    void speakingFirstThenHands_data();
    void speakingFirstThenHands();
    void aRaisedHandGetsTheFloor();
    void twoRaisedHandsAreLogged();
    void aRefreshGivesTheTreeItsModelAgain();
    void theMenuCommandsOneStudent();
    void theMenuFollowsItsStudent_data();
    void theMenuFollowsItsStudent();
    void menuEntries_data();
    void menuEntries();
    void speakerLimit_data();
    void speakerLimit();
    void forbidHandsUp_data();
    void forbidHandsUp();
    void searchIsLiteral_data();
    void searchIsLiteral();
    void groupFilterIsExact();
    void aLongNameIsElided();
    void foldAndDock();
    void theMoreMenuOpensTheActivities_data();
    void theMoreMenuOpensTheActivities();
    void refusedPointsOpenNoRedPacket();
    void pointsForAClosedPanelOpenNothing();
    void itsDialogsKeepTheirOwnLook_data();
    void itsDialogsKeepTheirOwnLook();

private:
    // Puts all messages into one array and calls the receiver directly, without the socket. That
    // is why many tests may compare the model right after it with no wait.
    void dispatch(const QList<QJsonObject> &messages) { m_mode->OnReceiveSignalMsg(array(messages)); }
    // "code content to-uid" of each signal the client sent since `first`,
    // "good to-uid" for praise.
    QStringList sentSince(int first) const { return m_channel.sentSince(first); }
    int sentCount() const { return m_channel.sentCount(); }
    // Gives an invalid index when the uid is in no group, or is filtered out. The index goes stale
    // as soon as the model sorts or filters again, so fetch it anew after each dispatch().
    QModelIndex rowOf(int uid) const;
    QStringList groupTexts() const;
    QRect iconOf(int uid, QRect StudentRowLayout::*icon) const;
    void saveScreenshot(QWidget *widget, const QString &name);
    // The "exceed max speak count!" toasts up now, wherever they are.
    static QList<QPointer<KvAnimationTip>> speakerLimitToasts();

    // Has to stay above m_channel: members are built in the order of declaration, and the channel
    // takes this server in its initializer. On destruction the channel goes first.
    DevServerFixture m_server;
    TeacherChannel m_channel{m_server, Plan};
    TzWebsocketMode *m_mode = TzWebsocketMode::instance();
    // Owned by the test: made in init(), deleted in cleanup(). m_tree is taken from it and must
    // not be used once the panel is gone.
    StudentInfoList *m_panel = nullptr;
    StudentTreeView *m_tree = nullptr;
};

void TestStudentPanel::initTestCase()
{
    QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
    // speakerLimit() counts on this 2: two speakers are at the limit and three are above it. It is
    // set before load() so that the loaded configuration has it.
    KvConfig::setValue(QStringLiteral("connect"), QStringLiteral("max_speak_count"), 2);
    KvConfig::instance()->load();
    QVERIFY(m_channel.open());
    // Done once for the run, since the roster model is a single instance that each new panel's
    // tree is given in init().
    SqlTreeModel::instance()->ConnectRoster();
}

void TestStudentPanel::init()
{
    // Set again for each test because menuEntries() changes it. With type 4 the menu offers
    // "Speak"; with type 2 it does not.
    TzGlobalValue::SetUserType(4);
    m_mode->setClassBeginFlagManual(true);
    // The speaking list lives in the singleton, so speakers from the test before would still be
    // there and would upset both the order of rows and the speaker limit.
    m_mode->ClearSpeakingUids();
    m_mode->LoadStudentGroups(m_server.data().classById(301).value("groups").toArray());
    m_mode->LoadStudentsData(m_server.data().classById(301).value("students").toArray());
    // Brings three of the six class members online. Each test so starts with 20001 to 20003 in the
    // first group, "Online", and 20004 to 20006 in the second, "Offline".
    dispatch({signalFrom(20001, Li, 1006, "online"), signalFrom(20002, Zhang, 1006, "online"),
              signalFrom(20003, Wang, 1006, "online")});
    m_panel = new StudentInfoList;
    m_panel->setClassStartedCheck([] { return true; });
    m_panel->resize(320, 560);
    m_tree = m_panel->studentTreeView();
    m_tree->setStudentModel(SqlTreeModel::instance());
    // The menu has a check of its own besides the panel's. speakerLimit() replaces this one to act
    // as if the class had not started.
    m_tree->itemDelegate()->popMenu()->setClassStartedCheck([] { return true; });
    // Rows of a closed group have an empty visualRect(), so without this iconOf() would give no
    // point to click or hover.
    m_tree->expandAll();
    m_panel->show();
    // The mouse tests need a window that is really on the screen. If this fails, Qt Test skips the
    // test function and goes on to cleanup().
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
}

void TestStudentPanel::cleanup()
{
    delete m_panel;
    // The null pointer matters: pointsForAClosedPanelOpenNothing() deletes the panel itself and
    // leaves null, so that the delete above does nothing then.
    m_panel = nullptr;
}

void TestStudentPanel::cleanupTestCase()
{
    // Clears the global pointer while m_channel and m_server are still alive; they are destroyed
    // with the test object, after this function.
    TzGlobalValue::SetWebsocketClient(nullptr);
}

QList<QPointer<KvAnimationTip>> TestStudentPanel::speakerLimitToasts()
{
    // QPointer, because a toast may be deleted between two calls. Its entry then turns null, so a
    // new toast that happens to get the same address is not mistaken for the old one.
    QList<QPointer<KvAnimationTip>> tips;
    // allWidgets() lists child widgets as well as windows, so a toast is found whether it lies
    // over another widget or stands alone. Hidden ones are sorted out by isVisible().
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *tip = qobject_cast<KvAnimationTip *>(widget);
        if (tip && tip->isVisible() && texts(tip).contains(QStringLiteral("exceed max speak count!")))
            tips << tip;
    }
    return tips;
}

QModelIndex TestStudentPanel::rowOf(int uid) const
{
    // The view's own model, with its filters and sorting applied, not the roster model behind it.
    // The row number found here is therefore the place the user sees.
    const QAbstractItemModel *model = m_tree->model();
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex header = model->index(group, 0);
        for (int row = 0; row < model->rowCount(header); ++row) {
            const QModelIndex index = model->index(row, 0, header);
            if (index.data(StudentRole::Uid).toInt() == uid)
                return index;
        }
    }
    return QModelIndex();
}

QStringList TestStudentPanel::groupTexts() const
{
    QStringList texts;
    const QAbstractItemModel *model = m_tree->model();
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex header = model->index(group, 0);
        // The title, a space and the number of rows left after filtering, such as "Online 3".
        texts << QStringLiteral("%1 %2")
                     .arg(header.data(StudentRole::GroupTitle).toString())
                     .arg(model->rowCount(header));
    }
    return texts;
}

QRect TestStudentPanel::iconOf(int uid, QRect StudentRowLayout::*icon) const
{
    const QModelIndex index = rowOf(uid);
    // Asks the delegate for the layout of the row where it lies now and picks one rectangle by
    // member pointer. The result is in viewport coordinates, ready for a mouse event, and is empty
    // when that icon is not shown.
    return m_tree->itemDelegate()->rowLayout(index, m_tree->visualRect(index), StudentRowData::fromIndex(index)).*icon;
}

void TestStudentPanel::saveScreenshot(QWidget *widget, const QString &name)
{
    // A QVERIFY in a helper only leaves the helper. The failure is recorded, but the calling test
    // runs on.
    QVERIFY(widget->grab().save(TestSupport::outputFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void TestStudentPanel::groupsAndCounts()
{
    // This uid is not on the class's roster, so it counts as a tourist and not as a fourth online
    // member.
    dispatch({signalFrom(20099, "5e0d1", 1006, "online")});
    QTRY_COMPARE(m_mode->GetTouristCount(), 1);
    QCOMPARE(groupTexts(), (QStringList{"Online 3", "Offline 3", "Assistant 0", "Tourist 1"}));
    // Gives the picture one speaker and one raised hand. The hand is only drawn while hands are
    // allowed, hence the switch on the next line.
    dispatch({signalTo(20002, Zhang, 1004, "agree"), signalFrom(20003, Wang, 1002, "ask")});
    m_tree->setHandsUpForbidden(false);
    m_tree->expandAll();
    TestSupport::paintNow();
    saveScreenshot(m_panel, QStringLiteral("studentpanel-groups"));
    // The tourist leaves again because the singleton outlives this test; left in, he could turn up
    // in the lists that later tests compare.
    dispatch({signalFrom(20099, "5e0d1", 1006, "offline")});
}

// clang-format off
void TestStudentPanel::speakingFirstThenHands_data()
{
    QTest::addColumn<QString>("group");
    QTest::newRow("whole class") << QString();
    // The sorting reads rows through the group filter then.
    QTest::newRow("one group") << QStringLiteral("1");
}
// clang-format on

void TestStudentPanel::speakingFirstThenHands()
{
    QFETCH(QString, group);
    // A null word means no group filter. Both rows of the table expect the same three uids, so
    // 20001 to 20003 all have to be in group "1".
    m_tree->setFilterGroupWord(group);
    const auto onlineOrder = [this] {
        QList<int> uids;
        // Group 0 is "Online". The model is asked for again on each call, so the lambda reads the
        // order as it is after the latest signal.
        const QModelIndex online = m_tree->model()->index(0, 0);
        for (int row = 0; row < m_tree->model()->rowCount(online); ++row)
            uids << m_tree->model()->index(row, 0, online).data(StudentRole::Uid).toInt();
        return uids;
    };
    QCOMPARE(onlineOrder(), (QList<int>{20001, 20002, 20003}));
    dispatch({signalFrom(20002, Zhang, 1002, "ask")});
    // A raised hand goes above those without one: 20002 moves up, and 20001 and 20003 keep their
    // order.
    QCOMPARE(onlineOrder(), (QList<int>{20002, 20001, 20003}));
    dispatch({signalTo(20003, Wang, 1004, "agree")});
    // A speaker goes above a raised hand, so Wang (20003) comes first, then Zhang's hand (20002),
    // then Li (20001).
    QCOMPARE(onlineOrder(), (QList<int>{20003, 20002, 20001}));
    // Two speakers keep the order in which they were given the floor.
    dispatch({signalFrom(20001, Li, 1006, "online"), signalTo(20001, Li, 1004, "agree")});
    // Only the two speakers are compared. 20003 got the floor first and stays ahead of 20001,
    // although its uid is higher.
    QCOMPARE(onlineOrder().mid(0, 2), (QList<int>{20003, 20001}));
}

void TestStudentPanel::aRaisedHandGetsTheFloor()
{
    dispatch({signalFrom(20002, Zhang, 1002, "ask")});
    m_tree->setHandsUpForbidden(false);
    const QRect hand = iconOf(20002, &StudentRowLayout::hand);
    QVERIFY(!hand.isEmpty());
    // The channel's record grows over the whole run, so each test notes the count first and
    // compares only what came after it.
    const int first = sentCount();
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::NoModifier, hand.center());
    QTRY_COMPARE(sentSince(first), QStringList{"1004 agree 20002"});
    // The server passes it back: the student speaks, first in the list.
    QTRY_VERIFY(rowOf(20002).data(StudentRole::Speaking).toBool());
    QCOMPARE(rowOf(20002).row(), 0);

    const QRect voice = iconOf(20002, &StudentRowLayout::voice);
    QVERIFY(!voice.isEmpty());
    // The spy has to exist before the click, or it would miss a signal emitted while the click is
    // handled.
    QSignalSpy noRejoin(SqlTreeModel::instance(), &SqlBaseModel::agora_noneed_rejoin);
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::NoModifier, voice.center());
    // Index 1, since the "agree" from the first click is still at 0. value() gives an empty string
    // while the list is too short, which lets the macro poll without running past the end.
    QTRY_COMPARE(sentSince(first).value(1), QStringLiteral("1004 stop 20002"));
    QCOMPARE(noRejoin.value(0).value(0).toBool(), true);
    QTRY_VERIFY(!rowOf(20002).data(StudentRole::Speaking).toBool());

    // Hands forbidden: the hand is not drawn and takes no click.
    dispatch({signalFrom(20003, Wang, 1002, "ask")});
    m_tree->setHandsUpForbidden(true);
    QVERIFY(iconOf(20003, &StudentRowLayout::hand).isEmpty());
}

void TestStudentPanel::twoRaisedHandsAreLogged()
{
    // The names go into a regular expression, so characters with a meaning there have to be
    // escaped.
    const QString zhang = QRegularExpression::escape(rowOf(20002).data(StudentRole::Name).toString());
    const QString wang = QRegularExpression::escape(rowOf(20003).data(StudentRole::Name).toString());
    // Accepts either name on either side, because which of the two the sort passes as left is up
    // to the sort algorithm.
    const QString names = QStringLiteral("(%1|%2)").arg(zhang, wang);
    // Ordering two raised hands tells which two and where they are in the
    // speaking list (nowhere: 0).
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(R"(^left : %1 time: \d+$)").arg(names)));
    // An expected message that does not come fails the test, so these calls check that the lines
    // are logged as well as keeping them out of the output.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(R"(^right : %1 time: \d+$)").arg(names)));
    QTest::ignoreMessage(QtDebugMsg, "indexleft : 0 indexright: 0");
    dispatch({signalFrom(20002, Zhang, 1002, "ask"), signalFrom(20003, Wang, 1002, "ask")});
    QTRY_VERIFY(rowOf(20003).data(StudentRole::HandUp).toBool());
}

void TestStudentPanel::aRefreshGivesTheTreeItsModelAgain()
{
    StudentTreeRefresher refresher(m_tree, nullptr);
    refresher.reset();
    m_tree->collapseAll();
    // Group 0 is open when refreshSoon() is called and group 1 is opened only afterwards. The
    // refresh must bring back the first alone, which shows that the open groups are noted at the
    // call and not when the refresh runs.
    const QAbstractItemModel *groups = m_tree->model();
    m_tree->expand(groups->index(0, 0));
    // A roster change remembers the open groups; the refresh comes later.
    refresher.refreshSoon();
    m_tree->expand(groups->index(1, 0));
    m_tree->SetFilterWord(QStringLiteral("李"));
    QCOMPARE(m_tree->model()->rowCount(m_tree->model()->index(0, 0)), 1);
    // Watches the model the tree has now. The pointer turning null is the sign that the refresh
    // has put a new model in its place and the old one is gone.
    const QPointer<QAbstractItemModel> before(m_tree->model());
    QTRY_VERIFY(!before);
    // The tree shows the roster model afresh, without the search word, with
    // the remembered groups open and no other.
    const QAbstractItemModel *model = m_tree->model();
    // The search had cut this group to one row; all online members being back shows that the word
    // is gone.
    QCOMPARE(model->rowCount(model->index(0, 0)), m_mode->GetOnlineCount());
    QVERIFY(m_tree->isExpanded(model->index(0, 0)));
    QVERIFY(!m_tree->isExpanded(model->index(1, 0)));
}

void TestStudentPanel::theMenuCommandsOneStudent()
{
    const QRect avatar = iconOf(20001, &StudentRowLayout::avatar);
    // Hovering over the avatar is enough to open the menu; no click is needed.
    QTest::mouseMove(m_tree->viewport(), avatar.center());
    PopMenu *menu = m_tree->itemDelegate()->popMenu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->state().uid, 20001);
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << action->text();
    QCOMPARE(entries, (QStringList{"Speak", "Like", "call the roll", "Mute"}));
    // The panel with the menu beside the avatar, as the screen shows them.
    const QRect area = m_panel->frameGeometry().united(menu->frameGeometry());
    QVERIFY(m_panel->screen()
                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                .save(TestSupport::outputFolder() + QStringLiteral("/studentpanel-menu.png")));

    const int first = sentCount();
    // Entry 1 is "Like", 2 "call the roll" and 3 "Mute". Choosing one hides the menu; the state is
    // then set again, and the next action is looked up anew by its position.
    menu->actions().at(1)->trigger();
    QVERIFY(!menu->isVisible());
    menu->setState(menu->state());
    menu->actions().at(2)->trigger();
    menu->setState(menu->state());
    menu->actions().at(3)->trigger();
    // The roll call has empty content, hence the two spaces in "6  20001": code, nothing, uid.
    QTRY_COMPARE(sentSince(first), (QStringList{"good 20001", "6  20001", "1014 forbid 20001"}));
}

// clang-format off
void TestStudentPanel::theMenuFollowsItsStudent_data()
{
    QTest::addColumn<QList<QJsonObject>>("messages");
    QTest::addColumn<QStringList>("entries"); // none: the menu closed
    QTest::newRow("a raised hand sorts above him") << QList<QJsonObject>{signalFrom(20002, Zhang, 1002, "ask")}
                                                   << QStringList();
    // Going offline moves his row out of the "Online" group, so nothing of him is left beside the
    // open menu.
    QTest::newRow("he goes offline") << QList<QJsonObject>{signalFrom(20001, Li, 1006, "offline")} << QStringList();
    QTest::newRow("his chat is forbidden") << QList<QJsonObject>{signalTo(20001, Li, 1014, "forbid")}
                                           << QStringList{"Speak", "Like", "call the roll", "Stop"};
}
// clang-format on

// The menu opened over 李明's avatar acts only on the student beside it,
// whatever the rows do while it is open.
void TestStudentPanel::theMenuFollowsItsStudent()
{
    QFETCH(QList<QJsonObject>, messages);
    QFETCH(QStringList, entries);
    const QRect avatar = iconOf(20001, &StudentRowLayout::avatar);
    // From elsewhere on the row: the cursor may still stand where the last row left it.
    QTest::mouseMove(m_tree->viewport(), QPoint(m_tree->viewport()->width() - 5, avatar.center().y()));
    QTest::mouseMove(m_tree->viewport(), avatar.center());
    PopMenu *menu = m_tree->itemDelegate()->popMenu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->state().uid, 20001);
    // On to the menu, as the teacher goes to choose an entry.
    QTest::mouseMove(menu, QPoint(menu->width() / 2, 2));
    QVERIFY(menu->isVisible());

    dispatch(messages);
    // A hidden menu counts as having no entries, even if its actions still exist. That makes an
    // empty list in the table mean "closed".
    const auto shown = [menu] {
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << action->text();
        return menu->isVisible() ? texts : QStringList();
    };
    QTRY_COMPARE(shown(), entries);
    if (entries.isEmpty())
        return;
    // Still beside him: it acts on him, with his state.
    QCOMPARE(m_tree->indexAt(avatar.center()).data(StudentRole::Uid).toInt(), 20001);
    const int first = sentCount();
    // The last entry is "Stop" now that his chat is forbidden, so it sends "free" where "Mute"
    // would have sent "forbid".
    menu->actions().constLast()->trigger();
    QTRY_COMPARE(sentSince(first), QStringList{"1014 free 20001"});
}

// clang-format off
void TestStudentPanel::menuEntries_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("token");
    QTest::addColumn<bool>("speaking");
    QTest::addColumn<bool>("forbidden");
    QTest::addColumn<QStringList>("entries");
    // The later rows differ from this one in what their names say. "Speak" turns into "Stop" for a
    // speaker and "Mute" into "Stop" for a forbidden chat. A zero token, kind 1 or an absent
    // student leaves no entries at all.
    QTest::newRow("member") << 4 << 0 << true << 5 << false << false
                            << QStringList{"Speak", "Like", "call the roll", "Mute"};
    QTest::newRow("speaking, chat forbidden") << 4 << 0 << true << 5 << true << true
                                              << QStringList{"Stop", "Like", "call the roll", "Stop"};
    QTest::newRow("counselor") << 2 << 0 << true << 5 << false << false
                               << QStringList{"Like", "call the roll", "Mute"};
    QTest::newRow("no token") << 4 << 0 << true << 0 << false << false << QStringList();
    QTest::newRow("removed from the class") << 4 << 1 << true << 5 << false << false << QStringList();
    QTest::newRow("offline") << 4 << 0 << false << -1 << false << false << QStringList();
}
// clang-format on

void TestStudentPanel::menuEntries()
{
    QFETCH(int, userType);
    QFETCH(int, kind);
    QFETCH(bool, present);
    QFETCH(int, token);
    QFETCH(bool, speaking);
    QFETCH(bool, forbidden);
    QFETCH(QStringList, entries);
    TzGlobalValue::SetUserType(userType);
    PopMenu menu;
    PopMenu::State member;
    member.uid = 20001;
    member.token = 5;
    member.present = true;
    member.kind = 0;
    // Fills the menu with a plain member's entries first, so that a row expecting an empty list
    // proves they are removed and not merely never added.
    menu.setState(member);
    PopMenu::State state = member;
    state.kind = kind;
    state.present = present;
    state.token = token;
    state.speaking = speaking;
    state.chatForbidden = forbidden;
    // The entries of the previous student never stay.
    menu.setState(state);
    QStringList texts;
    for (QAction *action : menu.actions())
        texts << action->text();
    QCOMPARE(texts, entries);
}

// clang-format off
void TestStudentPanel::speakerLimit_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("speakers");
    QTest::addColumn<bool>("handUp");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("toasts");
    // With the limit of 2, a student without a raised hand can be asked only while fewer than two
    // speak: 1 sends "asking", 2 gives a toast. A raised hand is still granted at 2 and refused at
    // 3.
    QTest::newRow("below the limit") << true << 1 << false << QStringList{"1004 asking 20002"} << 0;
    QTest::newRow("hand up") << true << 0 << true << QStringList{"1004 agree 20002"} << 0;
    QTest::newRow("at the limit") << true << 2 << false << QStringList() << 1;
    QTest::newRow("hand up at the limit") << true << 2 << true << QStringList{"1004 agree 20002"} << 0;
    QTest::newRow("hand up above the limit") << true << 3 << true << QStringList() << 1;
    QTest::newRow("class not started") << false << 0 << false << QStringList() << 0;
}
// clang-format on

void TestStudentPanel::speakerLimit()
{
    QFETCH(bool, started);
    QFETCH(int, speakers);
    QFETCH(bool, handUp);
    QFETCH(QStringList, sent);
    QFETCH(int, toasts);
    // Zhao starts offline. He is needed as the third speaker for the row above the limit.
    dispatch({signalFrom(20004, Zhao, 1006, "online")});
    // A granted hand is listed even past the limit.
    const QList<QJsonObject> speaking{signalTo(20001, Li, 1004, "agree"), signalTo(20003, Wang, 1004, "agree"),
                                      signalTo(20004, Zhao, 1004, "agree")};
    // Takes the first 0 to 3 grants from the list, as many as the row asks for. Zhang (20002) is
    // never among them, since he is the one the menu acts on.
    dispatch(speaking.mid(0, speakers));
    QCOMPARE(m_mode->GetSpeakingUids().size(), speakers);
    if (handUp)
        dispatch({signalFrom(20002, Zhang, 1002, "ask")});
    PopMenu *menu = m_tree->itemDelegate()->popMenu();
    menu->setClassStartedCheck([started] { return started; });
    // No raised hand is set in this state. AskToSpeak() has to learn of it from the signal
    // dispatched above.
    PopMenu::State state;
    state.uid = 20002;
    state.token = 0x2b3c4;
    state.present = true;
    state.kind = 0;
    menu->setState(state);
    // The toast goes over the main window, which this test has not: then it
    // is a window of its own. Those of earlier rows may still be up.
    const QList<QPointer<KvAnimationTip>> earlier = speakerLimitToasts();
    const int first = sentCount();
    bool boxShown = false;
    if (!started) {
        // Has to be set up before AskToSpeak(): a modal box runs its own event loop, so the call
        // would not return until something closes the box.
        ModalAnswer::next([&boxShown](QWidget *box) {
            boxShown = texts(box).contains(QStringLiteral("Please start class before this operation !"));
            box->close();
        });
    }
    menu->AskToSpeak();
    // Leaves time for a signal or toast to appear, so that the rows expecting none do not pass
    // just because they looked too early.
    TestSupport::expectNothingFor(300);
    QCOMPARE(sentSince(first), sent);
    QCOMPARE(boxShown, !started);
    int shown = 0;
    // Counts only toasts that were not up before the call; each one missing from the earlier list
    // adds 1.
    for (const QPointer<KvAnimationTip> &tip : speakerLimitToasts())
        shown += !earlier.contains(tip);
    QCOMPARE(shown, toasts);
}

// clang-format off
void TestStudentPanel::forbidHandsUp_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("answered");
    QTest::newRow("success") << false << true;
    QTest::newRow("refused") << true << true;
    QTest::newRow("no answer") << true << false;
}
// clang-format on

void TestStudentPanel::forbidHandsUp()
{
    QFETCH(bool, refused);
    QFETCH(bool, answered);
    QCheckBox *box = m_panel->forbidHandsUpCheckBox();
    box->setEnabled(true);
    // The two faults differ in kind. An application error is an answer that says no; an HTTP 500
    // counts as no answer at all.
    if (refused && answered)
        m_server.http().injectFault(QStringLiteral("message/add"), DevFault::appError(1, QStringLiteral("refused")), 1);
    else if (refused)
        m_server.http().injectFault(QStringLiteral("message/add"), DevFault::httpStatus(500), 8);
    box->setChecked(true);
    const QJsonObject params = m_server.http().lastParams(QStringLiteral("message/add"));
    // Success gives a forbidden tree and a ticked box. A refusal leaves the tree as it was and
    // unticks the box. No answer leaves the tree as it was but the box ticked. All this is checked
    // right after setChecked(), with no wait.
    QCOMPARE(m_tree->handsUpForbidden(), !refused);
    // A switch the server refused shows what the class really has; one
    // without an answer keeps the teacher's choice, the class's state unknown.
    QCOMPARE(box->isChecked(), !(refused && answered));
    if (!refused)
        QCOMPARE(params.value("content").toString(), QStringLiteral("disable_all"));
    // The server is shared by the whole run, so a fault not used up here would hit a later test's
    // message.
    m_server.http().clearFaults();
}

// clang-format off
void TestStudentPanel::searchIsLiteral_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QList<int>>("shown");
    // The expected uids are in ascending order, because the test sorts what it finds before
    // comparing.
    QTest::newRow("empty") << "" << QList<int>{20001, 20002, 20003, 20004, 20005, 20006, 30001};
    QTest::newRow("one word") << "李" << QList<int>{20001};
    // Words are split at spaces, a double space adds no empty word, and a student matching either
    // word is shown: 20001 for the first, 20006 for the second.
    QTest::newRow("two words") << "李  洋洋" << QList<int>{20001, 20006};
    QTest::newRow("remark and name") << "小红" << QList<int>{20002};
    QTest::newRow("regex characters") << "a(b" << QList<int>{30001};
    // Read as a regular expression a dot would match each name; taken literally it matches none.
    QTest::newRow("a dot is a dot") << "." << QList<int>{};
    QTest::newRow("case") << "A(B" << QList<int>{30001};
}
// clang-format on

void TestStudentPanel::searchIsLiteral()
{
    QFETCH(QString, keyword);
    QFETCH(QList<int>, shown);
    QJsonArray students = m_server.data().classById(301).value("students").toArray();
    // The open parenthesis alone would make an invalid regular expression, so this name can only
    // be found by a literal search. init() loads the roster afresh for the next row.
    students.append(QJsonObject{{"uid", 30001}, {"name", "a(b"}, {"groupId", 1}});
    m_mode->LoadStudentsData(students);
    child<QLineEdit>(m_panel, "lineEdit_filter_student")->setText(keyword);
    QList<int> uids;
    const QAbstractItemModel *model = m_tree->model();
    QCOMPARE(model->rowCount(), 4); // groups always pass
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex header = model->index(group, 0);
        for (int row = 0; row < model->rowCount(header); ++row)
            uids << model->index(row, 0, header).data(StudentRole::Uid).toInt();
    }
    std::sort(uids.begin(), uids.end());
    QCOMPARE(uids, shown);
    // The search box is not offered; a roster refresh drops the keyword.
    QVERIFY(!child<QLineEdit>(m_panel, "lineEdit_filter_student")->isVisible());
    m_tree->setStudentModel(SqlTreeModel::instance());
    m_tree->expandAll();
    int rows = 0;
    for (int group = 0; group < m_tree->model()->rowCount(); ++group)
        rows += m_tree->model()->rowCount(m_tree->model()->index(group, 0));
    // Assistants are not in the sum, as this class has none.
    QCOMPARE(rows, m_mode->GetOnlineCount() + m_mode->GetOfflineCount() + m_mode->GetTouristCount());
}

void TestStudentPanel::groupFilterIsExact()
{
    QStandardItemModel source;
    // "12" is the telling value: a filter that only looked for the keyword inside the text would
    // let it pass along with "1".
    for (const QString group : {"1", "12", "2"}) {
        auto *item = new QStandardItem(group);
        item->setData(group, StudentRole::GroupFilter);
        source.appendRow(item);
    }
    StudentFilterGroupModel filter;
    filter.setSourceModel(&source);
    filter.setKeyword(QStringLiteral("1"));
    QCOMPARE(filter.rowCount(), 1);
    QCOMPARE(filter.index(0, 0).data(StudentRole::GroupFilter).toString(), QStringLiteral("1"));
    // "-1" stands for no filter here: all three rows come back, though none of them carries that
    // value.
    filter.setKeyword(QStringLiteral("-1"));
    QCOMPARE(filter.rowCount(), 3);
}

void TestStudentPanel::aLongNameIsElided()
{
    const QString longName(300, QChar(0x674e));
    // Code 2100 carries the new name as its content. At 300 characters it is far too wide for the
    // row.
    dispatch({signalTo(20001, Li, 2100, longName)});
    const QModelIndex row = rowOf(20001);
    const QString shown = row.data(StudentRole::Name).toString();
    QVERIFY(shown.contains(longName));
    // A class member's name is elided on the right at 100 px.
    const StudentRowLayout layout = m_tree->itemDelegate()->rowLayout(row, m_tree->visualRect(row),
                                                                      StudentRowData::fromIndex(row));
    QVERIFY(layout.nameText.endsWith(QChar(0x2026)));
    // Without the ellipsis at its end, the drawn text must be the beginning of the full name; that
    // shows the cut is at the right.
    QVERIFY(shown.startsWith(layout.nameText.chopped(1)));
    QVERIFY(layout.name.width() <= 100);
    QVERIFY(!m_panel->grab().isNull());
}

void TestStudentPanel::foldAndDock()
{
    QSignalSpy before(m_panel, &StudentInfoList::beforeCollapse);
    QSignalSpy collapsed(m_panel, &StudentInfoList::finishCollapse);
    QSignalSpy expanded(m_panel, &StudentInfoList::finishExpand);
    auto *fold = child<QPushButton>(m_panel, "btnExpandCollapse");
    QTest::mouseClick(fold, Qt::LeftButton);
    // The flag does not follow the container. After the first click the container is hidden while
    // isCollapsed() is still false; it turns true with the second click.
    QVERIFY(!m_panel->isCollapsed());
    QVERIFY(!child<QWidget>(m_panel, "widget_container")->isVisible());
    QTest::mouseClick(fold, Qt::LeftButton);
    QVERIFY(m_panel->isCollapsed());
    // Two clicks give three signals in all. The sum does not say how they are shared among the
    // three spies.
    QCOMPARE(before.count() + collapsed.count() + expanded.count(), 3);

    m_panel->setDockMode();
    QVERIFY(!child<QWidget>(m_panel, "widgetToolBar")->isVisible());
    QVERIFY(m_tree->isDockMode());
    QSignalSpy closing(m_panel, &StudentInfoList::closeWindow);
    QTest::mouseClick(child<QPushButton>(m_panel, "btnClose"), Qt::LeftButton);
    QCOMPARE(closing.count(), 1);
    // In the dock the avatar opens no menu.
    QTest::mouseMove(m_tree->viewport(), iconOf(20001, &StudentRowLayout::avatar).center());
    TestSupport::expectNothingFor(100);
    QVERIFY(!m_tree->itemDelegate()->popMenu()->isVisible());
}

// Picks `entry` from the panel's "More" menu, as a click would.
static void pickFromMoreMenu(StudentInfoList *panel, const QString &entry)
{
    // Queued before the click, since a popup menu can keep the click from returning until it
    // closes. The timer then fires inside the menu's event loop, with the menu as active popup.
    QTimer::singleShot(0, panel, [entry] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        const QList<QAction *> actions = menu->actions();
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [&entry](QAction *action) { return action->text() == entry; });
        // Closed before the entry is triggered, because the action may open a modal dialog and the
        // popup should not be up in front of it.
        menu->close();
        if (found != actions.end())
            (*found)->trigger();
    });
    QTest::mouseClick(child<QPushButton>(panel, "btnMore"), Qt::LeftButton);
}

// clang-format off
void TestStudentPanel::theMoreMenuOpensTheActivities_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("dialog");
    // The second column is the class name that the dialog's meta-object reports, so the test needs
    // no type to compare with.
    QTest::newRow("random call") << "random call" << "RandDialog";
    QTest::newRow("responder") << "responder" << "answerdlg";
    QTest::newRow("red packet") << "red packet" << "RedPacketDialog";
}
// clang-format on

void TestStudentPanel::theMoreMenuOpensTheActivities()
{
    QFETCH(QString, entry);
    QFETCH(QString, dialog);
    QString opened;
    QPointer<QWidget> parent;
    // The handler is set before the menu is used, since the dialog blocks until it is closed. It
    // notes class and parent first, because the dialog may be gone once close() returns.
    ModalAnswer::next(
        [&opened, &parent](QWidget *modal) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            parent = modal->parentWidget();
            modal->close();
        },
        10000);
    pickFromMoreMenu(m_panel, entry);
    QTRY_COMPARE_WITH_TIMEOUT(opened, dialog, 10000);
    QCOMPARE(parent.data(), m_panel);
}

void TestStudentPanel::refusedPointsOpenNoRedPacket()
{
    m_server.http().injectFault(QStringLiteral("redPacket/getPlanPoint"),
                                DevFault::appError(3005, QStringLiteral("积分不足")), 1);
    QString texts;
    ModalAnswer::next(
        [&texts](QWidget *modal) {
            // The full name is needed: the local string "texts" hides the function brought in by
            // the using declaration.
            texts = WidgetLookup::texts(modal);
            ModalAnswer::click(modal, QStringLiteral("pushButton_OK"));
        },
        10000);
    pickFromMoreMenu(m_panel, QStringLiteral("red packet"));
    QTRY_VERIFY_WITH_TIMEOUT(!texts.isEmpty(), 10000);
    QVERIFY2(texts.contains(QStringLiteral("积分总数获取失败[积分不足]")), qPrintable(texts));
    // Besides the message there must be no dialog left: either the panel has no dialog child, or
    // the one found is hidden.
    QVERIFY(m_panel->findChildren<QDialog *>().isEmpty() || !m_panel->findChild<QDialog *>()->isVisible());
}

void TestStudentPanel::pointsForAClosedPanelOpenNothing()
{
    // The answer is held back for 500 ms, which leaves time to delete the panel while the request
    // is under way.
    m_server.http().injectFault(QStringLiteral("redPacket/getPlanPoint"), DevFault::delay(500), 1);
    const int asked = m_server.http().hits(QStringLiteral("redPacket/getPlanPoint"));
    m_panel->openRedPacketDialog(QPoint(0, 0));
    // The class is left before the points arrive.
    delete m_panel;
    m_panel = nullptr;
    QTRY_COMPARE(m_server.http().hits(QStringLiteral("redPacket/getPlanPoint")), asked + 1);
    // Twice the delay of the answer, so the points have had time to arrive and any dialog they
    // opened would be up by now.
    TestSupport::expectNothingFor(1000);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible() || !widget->inherits("RedPacketDialog"), widget->metaObject()->className());
}

// clang-format off
void TestStudentPanel::itsDialogsKeepTheirOwnLook_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    QTest::newRow("random pick") << "random call" << "label" << "comboBox";
    QTest::newRow("red packet") << "red packet" << "label" << "lineEdit_count";
}
// clang-format on

// The panel's style sheet is the panel's: the random pick and the red-packet
// dialog, children of the panel, look as they do on their own. The panel's
// rule for its title ("#label") once reached every label of theirs of that
// name: the range box of the random pick shrank, and the red packets' count
// field moved right of the points field above it.
void TestStudentPanel::itsDialogsKeepTheirOwnLook()
{
    QFETCH(QString, entry);
    QFETCH(QString, label);
    QFETCH(QString, field);
    const auto look = [&](QWidget *dialog) {
        auto *box = dialog->findChild<QWidget *>(field);
        // Looks only among the field's direct siblings, as other labels deeper in the dialog may
        // have the same name.
        auto *caption = box ? box->parentWidget()->findChild<QLabel *>(label, Qt::FindDirectChildrenOnly) : nullptr;
        if (!caption)
            return QStringLiteral("no %1 or %2").arg(label, field);
        // Puts position, width, font and padding into one string, so that a single comparison
        // covers them all and a failure prints both looks in words.
        return QStringLiteral("%1 at %2, %3 wide, beside a %4 px \"%5\" with %6 px padding")
            .arg(field)
            .arg(box->mapTo(dialog, QPoint(0, 0)).x())
            .arg(box->width())
            .arg(QFontInfo(caption->font()).pixelSize())
            .arg(caption->text())
            .arg(caption->contentsMargins().right());
    };
    std::unique_ptr<QDialog> alone;
    // Made without a parent, so that no style sheet of the panel can reach it. This is the look to
    // compare with.
    if (entry == QLatin1String("random call"))
        alone = std::make_unique<RandDialog>();
    else
        alone = std::make_unique<RedPacketDialog>(100);
    // Shown and exposed before it is measured, because geometry and fonts are settled only when
    // the dialog is laid out and polished.
    alone->show();
    QVERIFY(QTest::qWaitForWindowExposed(alone.get()));
    const QString own = look(alone.get());
    alone.reset();

    QString underThePanel;
    ModalAnswer::next(
        [&](QWidget *modal) {
            underThePanel = look(modal);
            // Spaces in the row's name become hyphens in the file name: "random pick" is saved as
            // panel-child-random-pick.png.
            saveScreenshot(modal,
                           QStringLiteral("panel-child-%1").arg(QString(QTest::currentDataTag()).replace(' ', '-')));
            modal->close();
        },
        10000);
    pickFromMoreMenu(m_panel, entry);
    QTRY_VERIFY_WITH_TIMEOUT(!underThePanel.isEmpty(), 10000);
    QCOMPARE(underThePanel, own);
    // The panel's own title keeps its look.
    auto *title = child<QLabel>(m_panel, "label");
    QCOMPARE(QFontInfo(title->font()).pixelSize(), 14);
    QCOMPARE(title->contentsMargins().right(), 20);
}

// Makes the QApplication that widgets need and runs the slots. The moc file below it is included
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestStudentPanel)
#include "tst_studentpanel.moc"
