// The two layout pages and the tile registry: tile sizes and paging, what
// adding and removing leaves, the view states, and the class commands of
// the tiles' menus as the stand-in server receives them.

#include "core/videouids.h"
#include "video/agorarenderview.h"
#include "video/pagegallery.h"
#include "video/pagespeaker.h"
#include "video/studentviewmanager.h"

#include "classroom/sqltreemodel.h"
#include "core/kvanimationtip.h"
#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketmode.h"

#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// The tests treat this uid apart from the students' ones. In a view state it reads 900000, as
// viewStates() shows.
const int Teacher = VideoUid::Teacher;
// The request that carries every class and student command checked here. The tests count its hits
// and read its last parameters to learn what was sent.
const QString Command = QStringLiteral("message/add");

// Keeps the order of the tiles, so a comparison with a list of uids checks their order as well as
// which ones are there. Each tile is dereferenced, so none in the list may be null or deleted.
QList<int> uidsOf(const QList<AgoraRenderView *> &tiles)
{
    QList<int> uids;
    for (const AgoraRenderView *tile : tiles)
        uids << tile->uid();
    return uids;
}

} // namespace

// The tests share one tile registry, one server and one loaded class, and run in the order they
// are declared. Pages are local to a test but the registry is not, so each test takes its tiles
// off again. A tile left behind would upset a later check of entryCount(), getViewUids() or
// getViewStates().
class TestVideoViews : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;
    // The one registry that both kinds of page enter their tiles in. It outlives the pages of each
    // test.
    StudentViewManager *m_views = StudentViewManager::instance();

    // 20001 (李明) and 20002 (张小红) of class 301 online; 20001 speaks.
    void loadClass()
    {
        // Feeds the client the way a lesson would: first the groups and the roster, then the
        // signals that bring students online and let one speak.
        TzWebsocketMode *mode = TzWebsocketMode::instance();
        const QJsonObject schoolClass = m_server.data().classById(301);
        QJsonArray students;
        for (const QJsonValue &item : schoolClass.value("students").toArray()) {
            QJsonObject student = item.toObject();
            // The roster goes in without tokens. The signals below bring them, in "uff" for the
            // sender and "uft" for the student meant.
            student.remove("token");
            students.append(student);
        }
        TzGlobalValue::SetUserType(4);
        mode->setClassBeginFlagManual(true);
        mode->OnFirstReceive();
        mode->LoadStudentGroups(schoolClass.value("groups").toArray());
        mode->LoadStudentsData(students);
        // Builds one signal with the fields common to all three. Only the code, the content and
        // the sender with his token differ.
        const auto signal = [](int uid, const QString &token, int code, const QString &content) {
            return QJsonObject{{"mt", "signal"}, {"ct", code}, {"c", content}, {"uf", uid},
                               {"uff", token},   {"ss", 1},    {"dt", 1},      {"lu", "2024-05-06 10:00:00"}};
        };
        // The agreement comes from 10001 and names 20001 as the student it is for, hence the two
        // extra fields. 20002 gets none and so stays online without speaking, the case that
        // studentCommands() needs.
        QJsonObject agree = signal(10001, QStringLiteral("7a3f9"), 1004, QStringLiteral("agree"));
        agree.insert("ut", 20001);
        agree.insert("uft", QStringLiteral("1a2b3"));
        // Both students come online before the agreement for 20001 in the same batch.
        mode->OnReceiveSignalMsg(QJsonArray{signal(20001, QStringLiteral("1a2b3"), 1006, QStringLiteral("online")),
                                            signal(20002, QStringLiteral("2b3c4"), 1006, QStringLiteral("online")),
                                            agree});
    }

    // Looks through the top-level windows for a visible tip whose first label has exactly this
    // text. A tip that is hidden already does not count, so callers poll while it can still be
    // seen.
    static bool toastShown(const QString &text)
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *tip = qobject_cast<KvAnimationTip *>(window);
            if (tip && tip->isVisible() && tip->findChild<QLabel *>()->text() == text)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
        TzGlobalValue::SetPlanId(7001);
        loadClass();
        // The token is text in the signals but a number here, read as hexadecimal: "1a2b3" becomes
        // 0x1a2b3, which is 107187. This also proves that the agreement was taken in before any
        // test relies on it.
        QCOMPARE(TzWebsocketMode::instance()->GetSpeakingToken(20001), 0x1a2b3);
    }

    // Runs before each test and each data row, so the hits counted in a row are its own. Requests
    // made by initTestCase() are dropped too.
    void init() { m_server.http().clearRecords(); }

    // clang-format off
    void galleryTileSize_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("afterRemoval");
        QTest::addColumn<QSize>("size");
        // No tiles give an invalid size, not a zero one: QSize() is -1 by -1.
        QTest::newRow("none") << 0 << false << QSize();
        QTest::newRow("one") << 1 << false << QSize(1000, 600);
        // Two tiles share the width: 2 x 491 = 982, which leaves 18 of the 1000 pixels free. The
        // height stays whole.
        QTest::newRow("two") << 2 << false << QSize(491, 600);
        // From three on there are two rows: 2 x 295 = 590 of the 600 pixels. Three tiles already
        // get the size of four.
        QTest::newRow("three") << 3 << false << QSize(491, 295);
        QTest::newRow("four") << 4 << false << QSize(491, 295);
        // Five and six tiles both fit three to a row, yet differ by a pixel in width: 3 x 325 =
        // 975 against 3 x 324 = 972.
        QTest::newRow("five") << 5 << false << QSize(325, 295);
        QTest::newRow("six") << 6 << false << QSize(324, 295);
        // Nine tiles are no smaller than six. Three rows of 295 need 885 pixels, more than the
        // page's height of 600.
        QTest::newRow("nine") << 9 << false << QSize(324, 295);
        // The same count gives another width when it is reached by removing: six tiles are 325
        // wide here and 324 when added. With four the way there makes no difference.
        QTest::newRow("six after a removal") << 6 << true << QSize(325, 295);
        QTest::newRow("four after a removal") << 4 << true << QSize(491, 295);
    }
    // clang-format on

    void galleryTileSize()
    {
        QFETCH(int, count);
        QFETCH(bool, afterRemoval);
        QFETCH(QSize, size);
        // The size depends on the three arguments alone, so this needs no page and no tiles.
        QCOMPARE(PageGallery::tileSize(QSize(1000, 600), count, afterRemoval), size);
    }

    void galleryGrowsAndShrinks()
    {
        // Follows one page through the sizes that galleryTileSize() checks as plain numbers, and
        // sees that the tiles really receive them.
        PageGallery page;
        page.resize(1000, 600);
        page.addUser(Teacher);
        QCOMPARE(page.tiles().first()->size(), QSize(1000, 600));
        for (int uid = 101; uid <= 106; ++uid)
            page.addUser(uid);
        QCOMPARE(page.tiles().size(), 7);
        // The page is never shown, so the test reads the maximum size that the tile was given and
        // does not wait for a layout to apply it.
        QCOMPARE(page.tiles().first()->maximumSize(), QSize(324, 295));
        // Seven tiles become six by a removal, so the row "six after a removal" applies and all of
        // them grow to 325. The next addition makes seven and brings them back to 324.
        page.removeStudent(104);
        QCOMPARE(uidsOf(page.tiles()), (QList<int>{Teacher, 101, 102, 103, 105, 106}));
        for (AgoraRenderView *tile : page.tiles())
            QCOMPARE(tile->maximumSize(), QSize(325, 295));
        page.addUser(107);
        for (AgoraRenderView *tile : page.tiles())
            QCOMPARE(tile->maximumSize(), QSize(324, 295));
        // Removing from the page takes the tile out of the registry as well, not just out of the
        // page's own list.
        QVERIFY(!m_views->findView(104));

        // Clearing keeps the teacher, who gets the whole page again.
        page.removeAllStudents(false);
        QCOMPARE(uidsOf(page.tiles()), QList<int>{Teacher});
        QCOMPARE(page.tiles().first()->maximumSize(), QSize(1000, 600));
        QCOMPARE(m_views->getViewUids(), QList<int>{Teacher});
        page.removeAllStudents(true);
        QVERIFY(page.tiles().isEmpty());
        QCOMPARE(m_views->entryCount(), 0);
    }

    void galleryTeacherOnlyWhenEmpty()
    {
        PageGallery page;
        page.resize(1000, 600);
        page.addUser(101);
        // The page holds a student, so this call must add nothing. Once 101 is gone, the same call
        // makes the teacher's tile.
        page.showLocalTeacherView();
        QCOMPARE(uidsOf(page.tiles()), QList<int>{101});
        page.removeStudent(101);
        page.showLocalTeacherView();
        QCOMPARE(uidsOf(page.tiles()), QList<int>{Teacher});
        page.removeAllStudents(true);
    }

    // A user with a tile on the page already gets no second, orphan tile.
    void aSecondTileForTheSameUserIsNotMade()
    {
        PageSpeaker speaker;
        PageGallery gallery;
        // The second round repeats both calls. The lists below must look as they do after one
        // round.
        for (int round = 0; round < 2; ++round) {
            speaker.addUser(20001);
            gallery.addUser(20002);
        }
        QCOMPARE(uidsOf(speaker.studentTiles()), QList<int>{20001});
        QCOMPARE(uidsOf(gallery.tiles()), QList<int>{20002});
        // The registry covers both pages and lists the uids in the order they were added.
        QCOMPARE(m_views->getViewUids(), (QList<int>{20001, 20002}));
        speaker.removeStudent(20001);
        gallery.removeStudent(20002);
        QVERIFY(speaker.studentTiles().isEmpty());
        QVERIFY(gallery.tiles().isEmpty());
        QCOMPARE(m_views->entryCount(), 0);
    }

    // clang-format off
    void speakerPageButtons_data()
    {
        // By how many pixels the two tiles together are narrower than the strip.
        QTest::addColumn<int>("shortOf");
        QTest::addColumn<bool>("shown");
        // The limit itself counts as full: tiles exactly as wide as the strip bring up the
        // buttons, and one pixel less does not.
        QTest::newRow("tiles fill the strip") << 0 << true;
        QTest::newRow("one pixel short") << 1 << false;
    }
    // clang-format on

    void speakerPageButtons()
    {
        QFETCH(int, shortOf);
        QFETCH(bool, shown);
        PageSpeaker page;
        page.resize(900, 600);
        // isVisible() is true only when the parents are shown too, so the page has to be on screen
        // for the checks of the buttons.
        page.show();
        page.setStudentsVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *strip = page.findChild<QWidget *>(QStringLiteral("widgetStudents"));
        auto *left = page.findChild<QPushButton *>(QStringLiteral("btnLeftPage"));
        auto *right = page.findChild<QPushButton *>(QStringLiteral("btnRightPage"));
        QVERIFY(left->isHidden() && right->isHidden());
        const int width = strip->width();
        // The second tile gets what the first one's 320 pixels leave. A strip of more than 400
        // leaves it at least 80, even in the row that is a pixel short.
        QVERIFY(width > 400);
        page.addUser(101);
        page.addUser(102);
        QList<AgoraRenderView *> tiles = page.studentTiles();
        // Fixed widths make the sum exact. With a strip of 800, say, the tiles are 320 and 480, or
        // 320 and 479 in the second row.
        tiles.at(0)->setFixedWidth(320);
        tiles.at(1)->setFixedWidth(width - 320 - shortOf);
        // Called by hand, because the widths were changed after addUser() and the buttons have to
        // be judged by the new ones.
        page.onAdjustLeftRigthPageBtn();
        QCOMPARE(left->isVisible(), shown);
        QCOMPARE(right->isVisible(), shown);
        page.removeAllStudents(false);
        // Clearing the strip hides the buttons again without a further call.
        QVERIFY(left->isHidden() && right->isHidden());
    }

    void speakerStripPages()
    {
        PageSpeaker page;
        page.resize(700, 600);
        page.show();
        page.setStudentsVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (int uid = 101; uid <= 106; ++uid)
            page.addUser(uid);
        QTRY_VERIFY(page.findChild<QPushButton *>(QStringLiteral("btnRightPage"))->isVisible());
        QScrollBar *bar = page.findChild<QScrollArea *>(QStringLiteral("scrollArea"))->horizontalScrollBar();
        // Waits until the layout has given the bar its range. With more than two steps to go, the
        // end of the range cannot cut the click to the right short.
        QTRY_VERIFY(bar->maximum() > 2 * PageSpeaker::PageStep);
        QCOMPARE(bar->value(), 0);
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("btnRightPage")), Qt::LeftButton);
        QCOMPARE(bar->value(), 160);
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("btnLeftPage")), Qt::LeftButton);
        // The first click to the left returns from 160 to 0. This second one finds the bar at its
        // start and must leave it there.
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("btnLeftPage")), Qt::LeftButton);
        QCOMPARE(bar->value(), 0);
        page.removeAllStudents(false);
    }

    void speakerPageRemovals()
    {
        PageSpeaker page;
        page.resize(900, 600);
        page.addUser(Teacher);
        page.setStudentsVisible(true);
        page.addUser(101);
        page.addUser(102);
        auto *strip = page.findChild<QWidget *>(QStringLiteral("widgetStudents"));
        // The page itself is never shown, so isVisible() would be false throughout. isHidden()
        // tells whether the strip was hidden on its own account.
        QVERIFY(!strip->isHidden());
        page.removeStudent(101);
        QVERIFY(!strip->isHidden());
        page.removeStudent(102);
        // The strip goes with its last student. The teacher, who still has a tile, does not keep
        // it open.
        QVERIFY(strip->isHidden());

        // The teacher goes only when the teacher area holds exactly one tile.
        QVERIFY(page.teacherTile());
        QCOMPARE(page.teacherTile()->findChild<QWidget *>(QStringLiteral("widgetBottomBar"))->isHidden(), true);
        page.removeStudent(Teacher);
        QVERIFY(!page.teacherTile());
        // The registry has to forget the teacher too, since showLocalTeacherView() makes no tile
        // while one is entered there, even on the other page.
        QVERIFY(!m_views->teacherView());
        page.showLocalTeacherView();
        QVERIFY(page.teacherTile());
        page.removeAllStudents(true);
        QVERIFY(!page.teacherTile());
    }

    // A teacher's tile on the other page is enough.
    void oneTeacherTileForBothPages()
    {
        // The gallery comes first and enters its teacher in the registry. That entry keeps the
        // speaker page, asked second, from making another.
        PageGallery gallery;
        gallery.showLocalTeacherView();
        PageSpeaker speaker;
        speaker.showLocalTeacherView();
        QVERIFY(!speaker.teacherTile());
        QCOMPARE(m_views->getViewUids(), QList<int>{Teacher});
        gallery.removeAllStudents(true);
    }

    // clang-format off
    void tilesAreNamedFromTheRoster_data()
    {
        QTest::addColumn<int>("uid");
        // The name stored for the signed-in user. It names the teacher's tile only: the student
        // rows give the same "no-user" with it and without it.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("name");
        QTest::newRow("student") << 20001 << "teacher" << "李明";
        QTest::newRow("not in the roster") << 55555 << "teacher" << "no-user";
        QTest::newRow("teacher") << Teacher << "teacher" << "teacher";
        QTest::newRow("student, account without a name") << 55555 << "" << "no-user";
        // An empty account name stays empty on the teacher's tile. The text "no-user" is for
        // students who are not in the roster.
        QTest::newRow("teacher, account without a name") << Teacher << "" << "";
    }
    // clang-format on

    void tilesAreNamedFromTheRoster()
    {
        QFETCH(int, uid);
        QFETCH(QString, account);
        QFETCH(QString, name);
        const QString signedIn = GetUserDataName();
        QCOMPARE(signedIn, QStringLiteral("teacher"));
        // The stored name is replaced just while the tile is made and put back before any check,
        // as a failed check returns at once and would leave the wrong name to later rows.
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("name"), account);
        PageGallery page;
        page.addUser(uid);
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("name"), signedIn);
        // Read after the old name is back, so this also shows that the tile took its name when it
        // was made.
        const QString shown = page.tiles().first()->findChild<QLabel *>(QStringLiteral("labelName"))->text();
        page.removeAllStudents(true);
        QCOMPARE(shown, name);
    }

    void viewStates()
    {
        // Holds only if the tests before this one left the registry empty.
        QVERIFY(m_views->getViewStates().isEmpty());
        QVERIFY(!m_views->teacherView());
        PageSpeaker page;
        page.addUser(Teacher);
        page.addUser(20001);
        m_views->teacherView()->muteVideo(true);
        m_views->findView(20001)->muteMic(true);
        // Each state starts with the uid, followed by three flags. The first is 1 for the teacher,
        // whose video is muted, and 0 for the student, whose microphone is muted.
        QCOMPARE(m_views->getViewStates(), (QStringList{"900000-1-0-0", "20001-0-1-1"}));

        // A deleted tile is gone from every list before the registry is cleaned.
        delete m_views->findView(20001);
        // The entry outlives its tile: the count is still 2, though lookups and lists pass over
        // the deleted one. cleanNullView() then brings it down to 1.
        QCOMPARE(m_views->entryCount(), 2);
        QVERIFY(!m_views->findView(20001));
        QCOMPARE(m_views->getViewStates(), QStringList{"900000-1-0-0"});
        QCOMPARE(m_views->getViewUids(), QList<int>{Teacher});
        m_views->cleanNullView();
        QCOMPARE(m_views->entryCount(), 1);
        page.removeAllStudents(true);
    }

    // clang-format off
    void classCommands_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::newRow("mute all") << "onDisableAudioAll" << 1102 << "muteAll";
        QTest::newRow("unmute all") << "onEnableAudioAll" << 1102 << "unmuteAll";
        QTest::newRow("finish all") << "onFinishAll" << 1104 << "finishAll";
    }
    // clang-format on

    void classCommands()
    {
        QFETCH(QString, slot);
        QFETCH(int, type);
        QFETCH(QString, content);
        QSignalSpy finished(m_views, &StudentViewManager::finishAllStudent);
        // The slot is called by its name, so a misspelt or renamed one makes invokeMethod() return
        // false and fails here, not at compile time.
        QVERIFY(QMetaObject::invokeMethod(m_views, qPrintable(slot)));
        QCOMPARE(m_server.http().hits(Command), 1);
        QCOMPARE(m_server.http().lastParams(Command).value("type").toInt(), type);
        QCOMPARE(m_server.http().lastParams(Command).value("content").toString(), content);
        // Only the command that finishes all may announce it. The two audio commands must leave
        // the signal alone.
        QCOMPARE(finished.count(), type == 1104 ? 1 : 0);
    }

    // clang-format off
    void refusedClassCommands_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("content");
        // What the menu must hold after the refusal, in this order. A refused "Mute Audio All" is
        // still on offer, and so is a refused "Enable Audio All".
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("told");
        QTest::newRow("finish all") << "Finish all" << "finishAll"
                                    << QStringList{"Mute Audio All", "Finish all"} << "Finish all failed";
        QTest::newRow("mute all") << "Mute Audio All" << "muteAll"
                                  << QStringList{"Mute Audio All", "Finish all"} << "Mute Audio All failed";
        QTest::newRow("unmute all") << "Enable Audio All" << "unmuteAll"
                                    << QStringList{"Enable Audio All", "Finish all"} << "Enable Audio All failed";
    }
    // clang-format on

    // A class command the server refuses changes nothing the teacher sees:
    // the speakers keep their tiles, the teacher's menu offers what the class
    // still needs, and a toast tells him.
    void refusedClassCommands()
    {
        QFETCH(QString, entry);
        QFETCH(QString, content);
        QFETCH(QStringList, offered);
        QFETCH(QString, told);
        PageSpeaker page;
        page.addUser(Teacher);
        page.addUser(20001);
        AgoraRenderView *teacher = m_views->teacherView();
        // Rebuilds the menu before choosing, so that it fits the present state of the class. A
        // text that is not on offer triggers nothing, which the count of hits then shows.
        const auto pick = [teacher](const QString &text) {
            teacher->rebuildMenu();
            for (QAction *action : teacher->moreMenu()->actions()) {
                if (action->text() == text)
                    action->trigger();
            }
        };
        // "Enable Audio All" is on offer only after a muting that went through, so this one is
        // sent before the fault is set.
        if (content == QLatin1String("unmuteAll"))
            pick(QStringLiteral("Mute Audio All"));
        // Drops the record of that muting. Otherwise the unmute row would count two hits instead
        // of one.
        m_server.http().clearRecords();
        m_server.http().injectFault(Command, DevFault::appError(5001, QStringLiteral("refused")), 1);
        QSignalSpy finished(m_views, &StudentViewManager::finishAllStudent);

        pick(entry);
        QCOMPARE(m_server.http().hits(Command), 1);
        QCOMPARE(m_server.http().lastParams(Command).value("content").toString(), content);
        // No signal, so nobody is told to end the speaking. The tile of 20001 is looked for at the
        // end for the same reason.
        QCOMPARE(finished.count(), 0);
        teacher->rebuildMenu();
        QStringList shown;
        for (const QAction *action : teacher->moreMenu()->actions())
            shown << action->text();
        QCOMPARE(shown, offered);
        // The toast shows translated text, so the expected text goes through the same context.
        // With no translation loaded, translate() returns the source text.
        const QString toast = QCoreApplication::translate("StudentViewManager", qPrintable(told));
        QTRY_VERIFY(toastShown(toast));
        QVERIFY(m_views->findView(20001));
        page.removeAllStudents(true);
    }

    // clang-format off
    void studentCommands_data()
    {
        QTest::addColumn<int>("uid");
        QTest::addColumn<bool>("sent");
        QTest::newRow("speaking") << 20001 << true;
        // This student is in the roster and online but got no agreement in loadClass(). Being
        // online is therefore not enough for a command to be sent.
        QTest::newRow("online, not speaking") << 20002 << false;
        QTest::newRow("unknown") << 55555 << false;
    }
    // clang-format on

    // The tile's menu commands reach a speaking student only.
    void studentCommands()
    {
        QFETCH(int, uid);
        QFETCH(bool, sent);
        PageSpeaker page;
        page.addUser(uid);
        AgoraRenderView *tile = m_views->findView(uid);
        QVERIFY(tile);
        // Cancelling is watched through this signal of the tree model, while the two audio
        // commands are watched at the server.
        QSignalSpy stop(SqlTreeModel::instance(), &SqlTreeModel::agora_noneed_rejoin);

        tile->onMuteAudioStudent();
        QCOMPARE(m_server.http().hits(Command), sent ? 1 : 0);
        if (sent) {
            const QJsonObject mute = m_server.http().lastParams(Command);
            QCOMPARE(mute.value("type").toInt(), 1101);
            QCOMPARE(mute.value("content").toString(), QStringLiteral("mute"));
            // Going through a variant accepts the uid whether it was sent as a number or as text.
            QCOMPARE(mute.value("user_to_id").toVariant().toInt(), uid);
            QCOMPARE(mute.value("user_to_token").toString(), QStringLiteral("1a2b3"));
        }
        // Puts the tile in the muted state, so that a click on the microphone asks for "unmute".
        // The call itself sends nothing: the count below is 2, one for the mute and one for the
        // click.
        tile->muteMic(true);
        QTest::mouseClick(tile->findChild<QPushButton *>(QStringLiteral("btnMic")), Qt::LeftButton);
        QCOMPARE(m_server.http().hits(Command), sent ? 2 : 0);
        if (sent)
            QCOMPARE(m_server.http().lastParams(Command).value("content").toString(), QStringLiteral("unmute"));

        tile->onCancelSpeaking();
        // One signal with true for the speaking student, none for the others.
        QCOMPARE(stop.count(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(stop.first().first().toBool(), true);
        page.removeAllStudents(true);
    }

    // The tile's pictures for every state, for a person to look at.
    void tileStates()
    {
        const QStringList pictures{"mic",         "mic1",  "mic2", "mic3",       "mute_mic", "camera",
                                   "mute_camera", "more2", "bkg",  "bottom_bkg", "leftPage", "rightPage"};
        // A picture that is absent or cannot be read gives a null pixmap. The name goes into the
        // failure message to tell which one it was.
        for (const QString &name : pictures)
            QVERIFY2(!QPixmap(QStringLiteral(":/img/agoraView/%1.png").arg(name)).isNull(), qPrintable(name));
        for (const char *arrow : {"up", "down", "left", "right"})
            QVERIFY(QFile::exists(QStringLiteral(":/img/%1-arrow.png").arg(QLatin1String(arrow))));

        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        PageGallery page;
        for (int uid : {20001, 20002, 20003, 20004})
            page.addUser(uid);
        // Takes the list while the page still holds the tiles, since they move to another parent
        // below. They stand in the order they were added.
        const QList<AgoraRenderView *> tiles = page.tiles();
        // Four states side by side: video muted, video and microphone muted, video muted with
        // volume picture 2, and a tile left as it was made.
        tiles.at(0)->muteVideo(true);
        tiles.at(1)->muteVideo(true);
        tiles.at(1)->muteMic(true);
        tiles.at(2)->muteVideo(true);
        tiles.at(2)->updateVolumeImg(2);
        for (AgoraRenderView *tile : tiles) {
            tile->setFixedSize(320, 180);
            // The layout makes the row the tile's new parent, so the page no longer owns it.
            layout->addWidget(tile);
        }
        // The row is never shown, so it gets its size by hand. That way the picture holds all four
        // tiles of 320 by 180.
        row.resize(row.sizeHint());
        const QString folder = TestSupport::outputFolder() + QStringLiteral("/video");
        QDir().mkpath(folder);
        QVERIFY(row.grab().save(folder + QStringLiteral("/tile_states.png")));
        QVERIFY(!tiles.at(0)->findChild<QWidget *>(QStringLiteral("widgetBottomBar"))->isHidden());
        // The untouched tile keeps its bottom bar hidden, while the first one, with its video
        // muted, shows it.
        QVERIFY(tiles.at(3)->findChild<QWidget *>(QStringLiteral("widgetBottomBar"))->isHidden());
        // The tiles go before the registry is cleaned. Left to the row, they would be deleted only
        // at the end of the test, and their entries would stay behind.
        qDeleteAll(tiles);
        m_views->cleanNullView();
    }

    void teacherTileCommands()
    {
        PageGallery page;
        page.addUser(Teacher);
        AgoraRenderView *teacher = m_views->teacherView();
        QSignalSpy open(m_views, &StudentViewManager::openTeacherCamera);
        QSignalSpy close(m_views, &StudentViewManager::closeTeacherCamera);
        // Uses the tile's own slots, where classCommands() calls those of the registry. The same
        // contents must reach the server.
        teacher->onMuteAudioAll();
        QCOMPARE(m_server.http().lastParams(Command).value("content").toString(), QStringLiteral("muteAll"));
        teacher->onEnableAudioAll();
        QCOMPARE(m_server.http().lastParams(Command).value("content").toString(), QStringLiteral("unmuteAll"));
        teacher->onCloseCamera();
        teacher->onOpenCamera();
        // The camera commands are heard as signals of the registry, once each. The spies are set
        // up before the calls, as a spy misses what was emitted earlier.
        QCOMPARE(close.count(), 1);
        QCOMPARE(open.count(), 1);
        page.removeAllStudents(true);
    }
};

// Makes a main() with a QApplication, which the widgets need. The moc output is included after it
// because the test class is declared in this source and not in a header.
QTEST_MAIN(TestVideoViews)
#include "tst_videoviews.moc"
