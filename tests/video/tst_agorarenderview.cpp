/*
 * Drives single video tiles through their public methods and synthetic mouse events, then checks
 * the visible widgets, the signals and the calls that reach the engine. Before each test, init()
 * puts a new recording engine and a reset fake classroom into two global holders; cleanup()
 * empties both. A student's commands are expected to leave the tile as signals, while the
 * teacher's own audio goes straight to the engine. Inner widgets and the volume timer are looked
 * up by object name, so renaming one in the tile breaks these tests.
 */
#include "core/kvmenu.h"
#include "core/videouids.h"
#include "video/agoraengineholder.h"
#include "video/agorarenderview.h"
#include "video/videotileservices.h"

#include "platform/rtc/recordingrtcengine.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const int Teacher = VideoUid::Teacher;
// Any test that needs a tile other than the teacher's uses this id; Student + 1 serves as somebody
// else's.
const int Student = 1001;

// The classroom as the tests want it.
class FakeClassroom : public VideoTileServices
{
public:
    // Both flags start false, so a test has to switch on the one it needs: `started` for the
    // volume timer, `inProgress` for the right-click menu.
    bool started = false;
    bool inProgress = false;
    bool isClassStarted() const override { return started; }
    bool isClassInProgress() const override { return inProgress; }
};

// The texts come in menu order, so comparing the lists checks the order of the entries as well as
// their wording.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

// The microphone picture is read through the button's "state" property, as text: "0" to "2" for
// levels, "-1" for open and "-2" for muted.
QString micState(const AgoraRenderView &tile)
{
    return tile.findChild<QPushButton *>(QStringLiteral("btnMic"))->property("state").toString();
}

// Right-clicks the tile as a person would: the texts of the menu that
// opened (empty when none did), which is closed again after `entry`, if
// given, was picked.
QStringList rightClick(AgoraRenderView &tile, const QString &entry = QString())
{
    QStringList shown;
    // The zero timer is queued before the event is sent, because the open menu holds up
    // sendEvent() in its own event loop. The timer fires inside that loop, reads the popup and
    // closes it; queued afterwards, it would come too late. `shown` is filled by reference, so it
    // is ready when sendEvent() returns.
    QTimer::singleShot(0, &tile, [&shown, &entry] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = actionTexts(menu);
        QAction *picked = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == entry)
                picked = action;
        }
        // Closing comes first, so the slots of the picked action run without a popup in the way.
        // The trigger still happens before rightClick() returns, which lets callers count signals
        // right after it.
        menu->close();
        if (picked)
            picked->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tile.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&tile, &event);
    return shown;
}

// The tests do not call show() on the tile, so isVisible() would be false whatever the bar's
// state. isHidden() asks about the bar itself, not its parents.
bool barShown(const AgoraRenderView &tile)
{
    return !tile.findChild<QWidget *>(QStringLiteral("widgetBottomBar"))->isHidden();
}

} // namespace

class TestAgoraRenderView : public QObject
{
    Q_OBJECT

private:
    // Owned by the test: init() creates it, cleanup() deletes it, and the holder gets only the
    // pointer.
    rtc::RecordingRtcEngine *m_engine = nullptr;
    FakeClassroom m_classroom;

private slots:
    void init()
    {
        m_engine = new rtc::RecordingRtcEngine;
        AgoraEngineHolder::setEngineForTesting(m_engine);
        // Assigning a new value resets the flags but keeps the object's address. Qt Test calls
        // init() before every data row too, so a class started in one row does not run on into the
        // next.
        m_classroom = FakeClassroom();
        VideoTileServices::setInstance(&m_classroom);
    }

    void cleanup()
    {
        // Both holders are emptied before the delete, so the engine holder does not keep a pointer
        // to a deleted engine. The tiles are locals of the test functions and are gone by now.
        VideoTileServices::setInstance(nullptr);
        AgoraEngineHolder::setEngineForTesting(nullptr);
        delete m_engine;
    }

    // clang-format off
    void construction_data()
    {
        QTest::addColumn<int>("uid");
        QTest::addColumn<bool>("fixedSize");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("loading");
        // A student's tile is locked to 320x180 and starts with the name bar and the loading
        // state; the teacher's has none of the three.
        QTest::newRow("student") << Student << true << true << true;
        QTest::newRow("teacher") << Teacher << false << false << false;
    }
    // clang-format on

    void construction()
    {
        QFETCH(int, uid);
        QFETCH(bool, fixedSize);
        QFETCH(bool, bar);
        QFETCH(bool, loading);
        AgoraRenderView tile(nullptr, QStringLiteral("小明"), uid);
        QCOMPARE(tile.uid(), uid);
        // A size counts as fixed when minimum and maximum are both 320x180. For the teacher the
        // whole condition must be false.
        QCOMPARE(tile.minimumSize() == QSize(320, 180) && tile.maximumSize() == QSize(320, 180), fixedSize);
        QCOMPARE(barShown(tile), bar);
        QCOMPARE(tile.isLoading(), loading);
        QVERIFY(!tile.isAudioMuted());
        QVERIFY(!tile.isVideoMuted());
        QCOMPARE(micState(tile), QStringLiteral("-1"));
        QVERIFY(!tile.findChild<QPushButton *>(QStringLiteral("btnCamera"))->isEnabled());
        QVERIFY(tile.findChild<QPushButton *>(QStringLiteral("btnMore"))->isHidden());
        QCOMPARE(tile.findChild<QLabel *>(QStringLiteral("labelName"))->text(), QStringLiteral("小明"));
        QVERIFY(tile.videoWinId() != 0);
        // Building a tile must not touch the engine; later tests rely on this when they compare
        // the full list of calls.
        QVERIFY(m_engine->calls().isEmpty());
        // The program's own menu look.
        QVERIFY(qobject_cast<KvMenu *>(tile.moreMenu()));
        QCOMPARE(tile.moreMenu()->objectName(), QStringLiteral("kvmenu"));
    }

    // The counter wraps after 2, so four steps from 0 give 1, 2, 0, 1. Loading ends only with
    // sound from the tile's own uid: 1002 is ignored, 1001 ends it.
    void loadingDotsCycleUntilTheOwnFirstSound()
    {
        AgoraRenderView tile(nullptr, QStringLiteral("s"), Student);
        QCOMPARE(tile.loadingDots(), 0);
        QList<int> dots;
        for (int i = 0; i < 4; ++i) {
            tile.onLoadingTextUpdate();
            dots << tile.loadingDots();
        }
        QCOMPARE(dots, (QList<int>{1, 2, 0, 1}));
        tile.onFirstRemoteAudioFrame(Student + 1);
        QVERIFY(tile.isLoading());
        tile.onFirstRemoteAudioFrame(Student);
        QVERIFY(!tile.isLoading());
    }

    // clang-format off
    void volumeImage_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("state");
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("1") << 1 << "1";
        QTest::newRow("2") << 2 << "2";
        QTest::newRow("open") << -1 << "-1";
        QTest::newRow("muted") << -2 << "-2";
        QTest::newRow("unknown") << 5 << "1";
    }
    // clang-format on

    void volumeImage()
    {
        QFETCH(int, level);
        QFETCH(QString, state);
        AgoraRenderView tile(nullptr, QStringLiteral("s"), Student);
        // Level 1 goes in first so that each row starts from a known picture. The "unknown" row
        // then expects 5 to end at "1", while 0, 2, -1 and -2 have to replace it.
        tile.updateVolumeImg(1);
        tile.updateVolumeImg(level);
        QCOMPARE(micState(tile), state);
    }

    // Walks one tile through the life of its volume timer: idle before the class, started by a
    // level, stopped by muting, started again by a new level and stopped by a reset. The steps
    // build on each other, so their order matters.
    void volumeFollowsOnlyAStartedClass()
    {
        AgoraRenderView tile(nullptr, QStringLiteral("s"), Student);
        auto *timer = tile.findChild<QTimer *>(QStringLiteral("volumeTimer"));
        QVERIFY(timer);
        tile.setVolumeState(2);
        QVERIFY(!timer->isActive());

        m_classroom.started = true;
        tile.setVolumeState(2);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        // Calls the update by hand instead of waiting a second for the timer. The level 2 given to
        // setVolumeState() is what it has to paint.
        tile.onUpdateVolumeImage();
        QCOMPARE(micState(tile), QStringLiteral("2"));

        tile.muteMic(true);
        QVERIFY(!timer->isActive());
        QCOMPARE(micState(tile), QStringLiteral("-2"));
        // A new level restarts the timer even after muting, which gives resetMicState() a running
        // timer to stop.
        tile.setVolumeState(0);
        QVERIFY(timer->isActive());
        tile.resetMicState();
        QVERIFY(!timer->isActive());
        QCOMPARE(micState(tile), QStringLiteral("-1"));
    }

    // The teacher's bar starts hidden, as construction() checks, so seeing it here can only come
    // from muteVideo(true). Turning the video on again must hide it.
    void cameraStateShowsTheNameBar()
    {
        AgoraRenderView tile(nullptr, QStringLiteral("t"), Teacher);
        tile.muteVideo(true);
        QVERIFY(tile.isVideoMuted());
        QVERIFY(barShown(tile));
        QCOMPARE(tile.findChild<QPushButton *>(QStringLiteral("btnCamera"))->property("mute").toBool(), true);
        tile.muteVideo(false);
        QVERIFY(!barShown(tile));
    }

    // clang-format off
    void menu_data()
    {
        QTest::addColumn<int>("uid");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("teacher") << Teacher << false << QStringList{"Mute Audio All", "Finish all"};
        QTest::newRow("teacher, all muted") << Teacher << true << QStringList{"Enable Audio All", "Finish all"};
        QTest::newRow("student") << Student << false << QStringList{"Cancel Speaking", "Mute Student Audio"};
        QTest::newRow("student muted") << Student << true << QStringList{"Cancel Speaking", "Enable Student Audio"};
    }
    // clang-format on

    void menu()
    {
        QFETCH(int, uid);
        QFETCH(bool, muted);
        QFETCH(QStringList, entries);
        AgoraRenderView tile(nullptr, QStringLiteral("x"), uid);
        // The teacher's first entry follows the mute of the whole class and the student's second
        // entry follows that student's microphone, so each kind of tile gets to "muted" through a
        // different call.
        if (muted && uid == Teacher)
            tile.onMuteAudioAll();
        if (muted && uid != Teacher)
            tile.muteMic(true);
        // The classroom is not in progress here, so the menu is rebuilt directly and read without
        // being opened.
        tile.rebuildMenu();
        QCOMPARE(actionTexts(tile.moreMenu()), entries);
    }

    // clang-format off
    void rightClickingAgainShowsTheMenuAgain_data()
    {
        QTest::addColumn<int>("uid");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("act");
        // `pick` is chosen from the `first` list and must turn it into `second`; `act` is then
        // chosen from `second` and must leave the texts alone.
        QTest::newRow("teacher") << Teacher << "Mute Audio All"
            << QStringList{"Mute Audio All", "Finish all"} << QStringList{"Enable Audio All", "Finish all"}
            << "Finish all";
        QTest::newRow("student") << Student << "Mute Student Audio"
            << QStringList{"Cancel Speaking", "Mute Student Audio"}
            << QStringList{"Cancel Speaking", "Enable Student Audio"} << "Cancel Speaking";
    }
    // clang-format on

    // Each right click during the class rebuilds the menu from the same
    // actions: those shown the time before are there to show again.
    void rightClickingAgainShowsTheMenuAgain()
    {
        QFETCH(int, uid);
        QFETCH(QString, pick);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QString, act);
        m_classroom.inProgress = true;
        AgoraRenderView tile(nullptr, QStringLiteral("x"), uid);
        QSignalSpy muteAll(&tile, &AgoraRenderView::disableAudioAll);
        QSignalSpy muteStudent(&tile, &AgoraRenderView::disableAudioStudent);
        QCOMPARE(rightClick(tile, pick), first);
        // The teacher's pick emits disableAudioAll and the student's disableAudioStudent. A sum of
        // 1 suits both rows and also fails if a tile emitted both.
        QCOMPARE(muteAll.count() + muteStudent.count(), 1);
        // The class tells the student's tile that the student is muted now.
        if (uid != Teacher)
            tile.muteMic(true);
        // No entry is picked this time. The teacher's tile has to have changed its own text after
        // the pick, since the test only helps the student's tile along.
        QCOMPARE(rightClick(tile), second);

        // The entries still act.
        QSignalSpy finish(&tile, &AgoraRenderView::finishAll);
        QSignalSpy cancel(&tile, &AgoraRenderView::cancelSpeaking);
        QCOMPARE(rightClick(tile, act), second);
        QCOMPARE(finish.count() + cancel.count(), 1);
        // A third menu after an entry that changes no text: the same actions must still be there.
        QCOMPARE(rightClick(tile), second);
    }

    // The event is sent directly, as no popup is expected to need closing. An empty action list
    // shows that neither the constructor nor the click filled the menu.
    void noMenuBeforeTheClass()
    {
        AgoraRenderView tile(nullptr, QStringLiteral("x"), Student);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        QCoreApplication::sendEvent(&tile, &event);
        QVERIFY(tile.moreMenu()->actions().isEmpty());
    }

    // The same microphone button gives two signals: a click on an open microphone asks to mute, a
    // click after muteMic(true) asks to unmute. The engine must hear of neither.
    void studentCommandsAreSignals()
    {
        AgoraRenderView tile(nullptr, QStringLiteral("x"), Student);
        QSignalSpy cancel(&tile, &AgoraRenderView::cancelSpeaking);
        QSignalSpy mute(&tile, &AgoraRenderView::disableAudioStudent);
        QSignalSpy unmute(&tile, &AgoraRenderView::enableAudioStudent);
        tile.onCancelSpeaking();
        QTest::mouseClick(tile.findChild<QPushButton *>(QStringLiteral("btnMic")), Qt::LeftButton);
        tile.muteMic(true);
        QTest::mouseClick(tile.findChild<QPushButton *>(QStringLiteral("btnMic")), Qt::LeftButton);
        // value(0).value(0) is the first argument of the first emission. If the signal never came,
        // it gives 0 instead of an assertion, and the comparison with 1001 fails cleanly.
        QCOMPARE(cancel.value(0).value(0).toInt(), Student);
        QCOMPARE(mute.value(0).value(0).toInt(), Student);
        QCOMPARE(unmute.value(0).value(0).toInt(), Student);
        QVERIFY(m_engine->calls().isEmpty());
    }

    // clang-format off
    void teacherAudioGoesToTheEngine_data()
    {
        QTest::addColumn<bool>("mute");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("mutedAfter");
        QTest::addColumn<QString>("line");
        // The tile may change its state only when the engine answers 0: in the "mute refused" row
        // the answer is -1, the call is still recorded, and the tile stays unmuted.
        QTest::newRow("mute") << true << 0 << QStringList{"muteLocalAudioStream(true)"} << true
                              << "MuteLocalAudio true...err: 0";
        QTest::newRow("mute refused") << true << -1 << QStringList{"muteLocalAudioStream(true)"} << false
                                      << "MuteLocalAudio true...err: -1";
        QTest::newRow("unmute") << false << 0 << QStringList{"muteLocalAudioStream(false)"} << false
                                << "MuteLocalAudio false...err: 0";
    }
    // clang-format on

    void teacherAudioGoesToTheEngine()
    {
        QFETCH(bool, mute);
        QFETCH(int, answer);
        QFETCH(QStringList, calls);
        QFETCH(bool, mutedAfter);
        QFETCH(QString, line);
        AgoraRenderView tile(nullptr, QStringLiteral("t"), Teacher);
        // The unmute row needs a muted tile to start from. muteMic() changes the tile alone; a
        // call to the engine here would show up in the comparison of `calls` below.
        if (!mute)
            tile.muteMic(true);
        m_engine->setResult(QStringLiteral("muteLocalAudioStream"), answer);
        // The engine's answer is logged, whatever it is.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
        // Watches the signal a student's tile would emit for the same command. The teacher's tile
        // talks to the engine instead, so the count must stay 0.
        QSignalSpy signal(&tile, mute ? &AgoraRenderView::disableAudioStudent : &AgoraRenderView::enableAudioStudent);
        mute ? tile.onMuteAudioStudent() : tile.onEnableAudioStudent();
        QCOMPARE(m_engine->calls(), calls);
        QCOMPARE(tile.isAudioMuted(), mutedAfter);
        QCOMPARE(signal.count(), 0);
        // The teacher's own microphone button does nothing.
        m_engine->clearCalls();
        QTest::mouseClick(tile.findChild<QPushButton *>(QStringLiteral("btnMic")), Qt::LeftButton);
        QVERIFY(m_engine->calls().isEmpty());
    }
};

QTEST_MAIN(TestAgoraRenderView)
#include "tst_agorarenderview.moc"
