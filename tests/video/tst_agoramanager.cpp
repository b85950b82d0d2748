// The class media control against the recording engine: the exact engine
// calls and arguments of set-up, join, leave, publish, layout, mute and
// bind, and the camera layout told to the stand-in server.

#include "video/agoraengineholder.h"
#include "video/agoramainview.h"
#include "video/agoramanager.h"
#include "video/agorarenderview.h"
#include "video/cameraprobe.h"
#include "video/pagespeaker.h"
#include "video/studentviewmanager.h"
#include "video/transcodinglayout.h"
#include "video/videotileservices.h"

#include "core/kvconfig.h"
#include "core/videouids.h"
#include "devserver/devserverfixture.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketmode.h"

#include "platform/rtc/irtcengineeventhandler.h"
#include "platform/rtc/recordingrtcengine.h"

#include <QCamera>
#include <QCameraInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using rtc::RecordingRtcEngine;

namespace {

// Several expected strings below spell this uid out as 900000, so the constant and those literals
// must change together.
const int Teacher = VideoUid::Teacher;
const int Share = VideoUid::SharedWindow;
const QString CameraLayout = QStringLiteral("message/add");

// The calls one parameter write leaves in the engine's record: fetch the parameter interface, set
// the JSON, release it. Appended to other lists because the tests compare whole call lists, order
// included.
QStringList withParameters(const QString &json)
{
    return {QStringLiteral("queryInterface(3)"), QStringLiteral("parameter.setParameters(\"%1\")").arg(json),
            QStringLiteral("parameter.release()")};
}

// A canvas as the recording engine prints it: window, a fixed 1, uid. A tile that is not bound
// shows as window 0, for example {0, 1, 20002}.
QString canvas(WId window, int uid)
{
    return QStringLiteral("{%1, 1, %2}").arg(window).arg(uid);
}

// One user of the mixed picture in the engine's text form: uid, x, y, width, height, z order. The
// closing 1 and 0 are the same in each expectation.
QString user(int uid, int x, int y, int w, int h, int z)
{
    return QStringLiteral("{%1, %2, %3, %4, %5, %6, 1, 0}").arg(uid).arg(x).arg(y).arg(w).arg(h).arg(z);
}

// Turns a layout into text, so that one comparison covers every user and a failure prints both
// layouts in full. Place, size and z order come from the list, while the last two values are the
// constants of user().
QString users(const QVector<rtc::TranscodingUser> &list)
{
    QStringList texts;
    for (const rtc::TranscodingUser &u : list)
        texts << user(int(u.uid), u.x, u.y, u.width, u.height, u.zOrder);
    return texts.join(QStringLiteral(", "));
}

// A class that has started, as the main window tells the tiles.
class StartedClass : public VideoTileServices
{
public:
    bool isClassStarted() const override { return true; }
};

// The microphone button carries its level in the dynamic property "state": "-2" for muted, "-1"
// for no level yet, otherwise the volume level. The tile must exist, since the pointer is used
// unchecked.
QString micState(const AgoraRenderView *tile)
{
    return tile->findChild<QPushButton *>(QStringLiteral("btnMic"))->property("state").toString();
}

// Smallest and largest rate are set alike, so each made-up camera mode stands for exactly one
// frame rate.
QCameraViewfinderSettings mode(int width, int height, qreal rate, QVideoFrame::PixelFormat format)
{
    QCameraViewfinderSettings setting;
    setting.setResolution(width, height);
    setting.setMaximumFrameRate(rate);
    setting.setMinimumFrameRate(rate);
    setting.setPixelFormat(format);
    return setting;
}

} // namespace

// addColumn and QFETCH carry the list in a QVariant and need its type declared. The macro
// specialises a global template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<QCameraViewfinderSettings>)

class TestAgoraManager : public QObject
{
    Q_OBJECT

private:
    // Being a member, the server lives as long as the test object, so its HTTP records carry over
    // from test to test until init() clears them.
    DevServerFixture m_server;
    // Owned here as a plain pointer. The holder is pointed at it as well, so cleanupTestCase()
    // resets the holder before deleting it.
    RecordingRtcEngine *m_engine = nullptr;
    AgoraMainView *m_view = nullptr;
    PageSpeaker *m_page = nullptr;
    // A singleton shared by all tests: whatever a test changes in it stays changed, which is why
    // the tests put back what they touch.
    AgoraManager *m_manager = AgoraManager::instance();

    // Null when the uid has no tile; binding() relies on that to tell its rows apart.
    AgoraRenderView *tile(int uid) const { return StudentViewManager::instance()->findView(uid); }
    // Only for a uid that has a tile, as the result of tile() is not checked. The window exists
    // only at run time, so expected canvases are built inside the tests and not in the data
    // tables.
    WId window(int uid) const { return tile(uid)->videoWinId(); }

    // Builds the expected address apart from AgoraManager::publishUrl(). The names are joined with
    // plus and arg() works on the last literal alone, so a percent sign in server or stream is
    // left as it is.
    QString publishUrl() const
    {
        return GetUserDataServer() + QLatin1Char('/') + GetUserDataStream()
            + QStringLiteral("&plan_id=%1&autostart=1").arg(TzGlobalValue::GetPlanId());
    }

    // The encoder as the stored camera settings make it.
    QString encoder() const { return QStringLiteral("setVideoEncoderConfiguration({1280, 720, 30, -1, 0, -1, 0, 0})"); }

    // The calls that bind the teacher's own tile. The canvas carries his uid here, while the
    // preview of updateLocalPreview() uses uid 0; exitClass() tells the two apart by that. Mirror
    // mode 1 follows from the stored setting being true.
    QStringList teacherBinding() const
    {
        return {QStringLiteral("setupLocalVideo(%1)").arg(canvas(window(Teacher), Teacher)),
                QStringLiteral("setLocalVideoMirrorMode(1)"), QStringLiteral("startPreview()")};
    }

private slots:
    // Sets up what all tests share. A failed check here makes Qt Test skip the test functions, so
    // none of them runs against a half-built class.
    void initTestCase()
    {
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        // Signing in comes first: the server and stream names that publishUrl() reads come from
        // the sign-in reply.
        m_server.signInClient();
        // Stored camera settings win over whatever camera the machine has.
        KvConfig::instance()->setCameraResolution(QSize(1280, 720));
        // With 1280x720 this gives the text of encoder(). A test that stores other camera values
        // must write these back.
        KvConfig::instance()->setCameraRate(30);
        KvConfig::instance()->setMirrorMode(true);
        // Plan 7001 gives channel "70010000" and "plan_id=7001" in the publish address, both
        // spelled out in later tests.
        TzGlobalValue::SetPlanId(7001);

        // The recording engine has to be in the holder before init() runs, because init() makes
        // its set-up calls on the engine it finds there.
        m_engine = new RecordingRtcEngine;
        AgoraEngineHolder::setEngineForTesting(m_engine);
        m_view = new AgoraMainView;
        m_manager->init(m_view);
        m_page = new PageSpeaker;
        m_page->resize(900, 700);
        // The teacher's tile stays for the whole run. Tests use tile(Teacher) without a check, so
        // one that removes it must add it again.
        m_page->addUser(Teacher);
    }

    // Page and view go while the engine still exists. The holder is emptied before the engine is
    // deleted, so it never points at freed memory.
    void cleanupTestCase()
    {
        delete m_page;
        delete m_view;
        AgoraEngineHolder::setEngineForTesting(nullptr);
        delete m_engine;
    }

    // Qt Test runs this before each test function and each data row, so every call list and hit
    // count starts from nothing. The share flag is cleared too, because
    // setUserLayoutFollowsTheTiles() leaves it set.
    void init()
    {
        m_engine->clearCalls();
        m_server.http().clearRecords();
        m_manager->setShareStreamActive(false);
    }

    // Runs init() on an engine and a view of its own, so the set-up calls are seen alone. Only the
    // first five and the last two calls are checked; what lies between them is left open.
    void initSetsTheEngineUp()
    {
        RecordingRtcEngine engine;
        AgoraEngineHolder::setEngineForTesting(&engine);
        AgoraMainView view;
        m_manager->init(&view);
        const QStringList calls = engine.calls();
        QCOMPARE(calls.mid(0, 5),
                 (QStringList{QStringLiteral("initialize(handler, \"%1\", null)").arg(AgoraEngineHolder::appId()),
                              "setChannelProfile(1)", "enableWebSdkInteroperability(true)", "enableVideo()",
                              "setClientRole(1)"}));
        // The engine's log: the time-stamped file does not exist yet, so it goes beside the program.
        QCOMPARE(calls.last(), QStringLiteral("parameter.release()"));
        // The parameter interface is released last, so the call that sets the log file is the one
        // before the end.
        const QString logFile = calls.at(calls.size() - 2);
        QVERIFY2(logFile.startsWith(QStringLiteral("parameter.setString(\"rtc.log_file\"")), qPrintable(logFile));
        QVERIFY2(logFile.contains(QStringLiteral("agora_log_orbel.log")), qPrintable(logFile));

        // The engine and view of this test die when it returns, so the manager is set up again
        // with the shared ones first. The last line drops the calls this set-up makes on the
        // shared engine.
        m_manager->init(m_view);
        AgoraEngineHolder::setEngineForTesting(m_engine);
        m_manager->init(m_view);
        m_engine->clearCalls();
    }

    // clang-format off
    void channelName_data()
    {
        QTest::addColumn<int>("planId");
        QTest::addColumn<QString>("channel");
        // The channel is the plan number with four zeros after it: 7 gives "70000", 7001 gives
        // "70010000".
        QTest::newRow("plan 7") << 7 << "70000";
        QTest::newRow("plan 7001") << 7001 << "70010000";
        // Plan -1 stands for no plan and gets the fixed fallback name instead of a number with
        // zeros.
        QTest::newRow("no plan") << -1 << AgoraManager::NoPlanChannel;
    }
    // clang-format on

    void channelName()
    {
        QFETCH(int, planId);
        QFETCH(QString, channel);
        QCOMPARE(AgoraManager::channelName(planId), channel);
        QCOMPARE(AgoraManager::NoPlanChannel.size(), 11);
    }

    // Plan 7 is set just for this test, so the channel must be "70000" and cannot be left over
    // from the usual 7001.
    void joinClass()
    {
        TzGlobalValue::SetPlanId(7);
        QSignalSpy topLayout(m_manager, &AgoraManager::enableTopLayout);
        m_manager->joinClass();
        // Put back before the first comparison: a failed QCOMPARE returns at once and would leave
        // plan 7 to the tests that follow.
        TzGlobalValue::SetPlanId(7001);
        // The whole list is compared, so the order counts as well: the network test ends first,
        // encoder and local picture are ready next, and the channel is joined last with the
        // teacher's uid.
        QCOMPARE(m_engine->calls(),
                 (QStringList{"disableLastmileTest()", encoder(), "enableVideo()",
                              QStringLiteral("setupLocalVideo(%1)").arg(canvas(window(Teacher), Teacher)),
                              "setLocalVideoMirrorMode(1)", "enableAudioVolumeIndication(1000, 3, false)",
                              "startPreview()", "joinChannel(null, \"70000\", null, 900000)"}));
        QCOMPARE(topLayout.count(), 1);
    }

    // Without the teacher's tile the class is joined all the same, with no
    // local canvas, and the log says what that leaves out.
    void joinClassWithoutTheTeachersTile()
    {
        // With true the teacher's tile goes too. With false, as in setUserLayoutFollowsTheTiles(),
        // it stays.
        m_page->removeAllStudents(true);
        QVERIFY(!StudentViewManager::instance()->teacherView());
        // The guard gives the teacher his tile back however the test ends, also when a comparison
        // fails and returns early.
        auto restore = qScopeGuard([this] { m_page->addUser(Teacher); });
        // ignoreMessage() also expects the message: the test fails if joinClass() does not log
        // exactly this text.
        QTest::ignoreMessage(
            QtWarningMsg,
            "[AgoraManager] joinClass without a teacher view: the teacher's own picture has nowhere to show");
        m_manager->joinClass();
        // The same calls as in joinClass() above without setupLocalVideo; the channel is that of
        // plan 7001.
        QCOMPARE(m_engine->calls(),
                 (QStringList{"disableLastmileTest()", encoder(), "enableVideo()", "setLocalVideoMirrorMode(1)",
                              "enableAudioVolumeIndication(1000, 3, false)", "startPreview()",
                              "joinChannel(null, \"70010000\", null, 900000)"}));
    }

    // clang-format off
    void encoderFollowsTheStoredCamera_data()
    {
        QTest::addColumn<QSize>("resolution");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("encoder");
        QTest::newRow("1280x720 at 30") << QSize(1280, 720) << 30 << "{1280, 720, 30, -1, 0, -1, 0, 0}";
        // 25 is not among the encoder's rates, so it falls back to 15. The rows of
        // encoderFrameRate() test that choice by itself.
        QTest::newRow("a rate the encoder lacks") << QSize(640, 480) << 25 << "{640, 480, 15, -1, 0, -1, 0, 0}";
        QTest::newRow("7 frames") << QSize(320, 240) << 7 << "{320, 240, 7, -1, 0, -1, 0, 0}";
        QTest::newRow("60 frames") << QSize(1920, 1080) << 60 << "{1920, 1080, 60, -1, 0, -1, 0, 0}";
    }
    // clang-format on

    void encoderFollowsTheStoredCamera()
    {
        QFETCH(QSize, resolution);
        QFETCH(int, rate);
        QFETCH(QString, encoder);
        KvConfig::instance()->setCameraResolution(resolution);
        KvConfig::instance()->setCameraRate(rate);
        // updateLocalPreview() serves as the trigger because configuring the encoder is the first
        // call it makes.
        m_manager->updateLocalPreview();
        // The usual values return before the comparison, so a failing row cannot change encoder()
        // for other tests.
        KvConfig::instance()->setCameraResolution(QSize(1280, 720));
        KvConfig::instance()->setCameraRate(30);
        // value(0) gives an empty string when nothing was recorded, so the test then fails with a
        // readable difference instead of an assertion in the list.
        QCOMPARE(m_engine->calls().value(0), QStringLiteral("setVideoEncoderConfiguration(%1)").arg(encoder));
        // Stored values stay as they were.
        m_engine->clearCalls();
    }

    // The preview draws into the teacher's window with uid 0 in the canvas, not with 900000 as
    // joining does.
    void localPreview()
    {
        m_manager->updateLocalPreview();
        const QStringList expected = QStringList{encoder(), "setLocalVideoMirrorMode(1)", "enableVideo()"}
            + withParameters(QStringLiteral("{\"che.video.local.render\":true}"))
            + QStringList{QStringLiteral("setupLocalVideo(%1)").arg(canvas(window(Teacher), 0)), "startPreview()"};
        QCOMPARE(m_engine->calls(), expected);
        // The teacher's camera off: the preview stays as it is.
        tile(Teacher)->muteVideo(true);
        // Cleared after the tile is muted, so that only what updateLocalPreview() does with the
        // camera off is counted.
        m_engine->clearCalls();
        m_manager->updateLocalPreview();
        // Opened again before the comparison, so a failure leaves no closed camera behind. The
        // list must still be empty after this line, so changing the tile's state alone may not
        // reach the engine either.
        tile(Teacher)->muteVideo(false);
        QCOMPARE(m_engine->calls(), QStringList());
    }

    // clang-format off
    void mirrorMode_data()
    {
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<QString>("call");
        // Both settings are sent as a definite mode, 1 for mirrored and 2 for not mirrored.
        QTest::newRow("mirrored") << true << "setLocalVideoMirrorMode(1)";
        QTest::newRow("as the camera sees") << false << "setLocalVideoMirrorMode(2)";
    }
    // clang-format on

    void mirrorMode()
    {
        QFETCH(bool, mirror);
        QFETCH(QString, call);
        KvConfig::instance()->setMirrorMode(mirror);
        m_manager->setMirrorMode();
        // Other tests expect setLocalVideoMirrorMode(1), so true is stored again before the check
        // can return.
        KvConfig::instance()->setMirrorMode(true);
        QCOMPARE(m_engine->calls(), QStringList{call});
    }

    // Begin, end and stop make one engine call each, in the order they were called here.
    void lastmileTest()
    {
        m_manager->beginClassSession();
        m_manager->endClassSession();
        m_manager->stopLocalPreview();
        QCOMPARE(m_engine->calls(), (QStringList{"enableLastmileTest()", "disableLastmileTest()", "stopPreview()"}));
    }

    // The join reported by the engine: the camera layout to the server,
    // then the class stream with the teacher alone.
    void publishesOnceJoined()
    {
        // fire() plays an engine event to the handler the manager registered.
        m_engine->fire([](rtc::IRtcEngineEventHandler &h) { h.onJoinChannelSuccess("70010000", Teacher, 10); });
        // The reaction may come later through the event loop, hence the wait. addPublishStreamUrl
        // is the last expected call, so once it is there the transcoding call before it is
        // recorded too.
        QTRY_VERIFY(m_engine->callNames().contains(QStringLiteral("addPublishStreamUrl")));
        // On joining, the teacher fills 1280x900 with z order 0. The layout made from the tiles
        // gives him z order 1 for the same picture, as the first row of transcodingLayout_data()
        // shows.
        QCOMPARE(m_engine->calls(),
                 (QStringList{QStringLiteral("setLiveTranscoding({1280x900, 800 kbps, 30 fps, lowLatency true, gop 30, "
                                             "profile 77, background 0, audio 44100 Hz 48 kbps 2 ch profile 1}, "
                                             "users 1: [%1])")
                                  .arg(user(Teacher, 0, 0, 1280, 900, 0)),
                              QStringLiteral("addPublishStreamUrl(\"%1\", true)").arg(publishUrl())}));
        // Read without waiting: the layout message must have reached the server by the time the
        // stream address is added.
        QCOMPARE(m_server.http().hits(CameraLayout), 1);
        const QJsonObject layout = m_server.http().lastParams(CameraLayout);
        QCOMPARE(layout.value("type").toInt(), 1103);
        // A leading number, 0 on joining, then the text of cameraList(), which is the teacher
        // alone while nobody speaks.
        QCOMPARE(layout.value("content").toString(), QStringLiteral("0,900000"));
        // Checks the helper against a literal, so that a lost plan id cannot slip into both sides
        // of the comparison above.
        QVERIFY(publishUrl().endsWith(QStringLiteral("&plan_id=7001&autostart=1")));
    }

    // The names come from the sign-in reply as they are: percent signs in
    // them are no place holders.
    // clang-format off
    void publishUrlKeepsTheNames_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "rtmp://h/live" << "key" << "rtmp://h/live/key&plan_id=7001&autostart=1";
        // The danger is chained arg() calls: in "key%3D%3D" the "%3" reads as a place marker and
        // could be replaced. The other rows do the same with "%2" in the stream and "%1%2" in the
        // server.
        QTest::newRow("encoded stream") << "rtmp://h/live" << "key%3D%3D"
                                        << "rtmp://h/live/key%3D%3D&plan_id=7001&autostart=1";
        QTest::newRow("encoded slash") << "rtmp://h/live" << "a%2Fb" << "rtmp://h/live/a%2Fb&plan_id=7001&autostart=1";
        QTest::newRow("encoded server") << "rtmp://h/%1%2" << "s" << "rtmp://h/%1%2/s&plan_id=7001&autostart=1";
    }
    // clang-format on

    void publishUrlKeepsTheNames()
    {
        QFETCH(QString, server);
        QFETCH(QString, stream);
        QFETCH(QString, url);
        // The signed-in names are kept aside and written back before the comparison, because
        // publishUrl() of this class and the manager both read them in later tests.
        const QString signedInServer = GetUserDataServer();
        const QString signedInStream = GetUserDataStream();
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("server"), server);
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("stream"), stream);
        const QString built = AgoraManager::publishUrl();
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("server"), signedInServer);
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("stream"), signedInStream);
        QCOMPARE(built, url);
    }

    // Microphone and camera are closed first, so the test can see that leaving opens both again.
    // The stream address is removed while still in the channel; leaveChannel() comes last.
    void exitClass()
    {
        tile(Teacher)->muteMic(true);
        tile(Teacher)->muteVideo(true);
        m_manager->exitClass();
        const QStringList expected = QStringList{"muteLocalAudioStream(false)"}
            + withParameters(QStringLiteral("{\"rtc.video.mute_me\":false,\"che.video.local.send\":true}"))
            + teacherBinding()
            // A microphone closed in the class opens again, as the camera does.
            + QStringList{"enableLocalAudio(true)", QStringLiteral("removePublishStreamUrl(\"%1\")").arg(publishUrl()),
                          "stopPreview()", "leaveChannel()"};
        QCOMPARE(m_engine->calls(), expected);
        QVERIFY(!tile(Teacher)->isAudioMuted());
        QVERIFY(!tile(Teacher)->isVideoMuted());
        // The preview comes back a second later.
        m_engine->clearCalls();
        // QTRY_VERIFY waits up to five seconds by default, enough for the delay of one. Uid 0 in
        // the canvas marks this as the preview. Waiting for it here also keeps its calls out of
        // the next test's record.
        QTRY_VERIFY(m_engine->calls().contains(QStringLiteral("setupLocalVideo(%1)").arg(canvas(window(Teacher), 0))));
        QCOMPARE(m_engine->calls().last(), QStringLiteral("startPreview()"));
    }

    // clang-format off
    void teacherCameraAndMicrophone_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("videoMuted");
        QTest::addColumn<bool>("audioMuted");
        // Closing the camera stops the sending through parameters and then takes the window from
        // the local canvas. Closing the microphone needs just the one audio call.
        QTest::newRow("camera off") << "onCloseCamera"
                                    << withParameters("{\"rtc.video.mute_me\":true,\"che.video.local.send\":false}")
                                           + QStringList{"setupLocalVideo({0, 1, 900000})", "startPreview()"}
                                    << true << false;
        QTest::newRow("microphone off") << "onCloseAudio" << QStringList{"enableLocalAudio(false)"} << false << true;
        QTest::newRow("microphone on") << "onOpenAudio" << QStringList{"enableLocalAudio(true)"} << false << false;
    }
    // clang-format on

    void teacherCameraAndMicrophone()
    {
        QFETCH(QString, slot);
        QFETCH(QStringList, calls);
        QFETCH(bool, videoMuted);
        QFETCH(bool, audioMuted);
        // Called by name, so the row can carry the slot. invokeMethod() returns false if the
        // manager has no such slot, and the direct call is finished when it returns.
        QVERIFY(QMetaObject::invokeMethod(m_manager, qPrintable(slot)));
        QCOMPARE(m_engine->calls(), calls);
        QCOMPARE(tile(Teacher)->isVideoMuted(), videoMuted);
        QCOMPARE(tile(Teacher)->isAudioMuted(), audioMuted);
        // Both are opened again for the next row; init() clears the calls this makes.
        m_manager->onOpenCamera();
        m_manager->onOpenAudio();
    }

    // A remote user's mute states arrive from the engine and land on the tile.
    void remoteMuteStates()
    {
        const int student = 20001;
        m_page->addUser(student);
        // Adding the tile may reach the engine too, so the record starts afresh after it.
        m_engine->clearCalls();
        m_engine->fire([student](rtc::IRtcEngineEventHandler &h) { h.onUserMuteVideo(student, true); });
        QTRY_VERIFY(tile(student)->isVideoMuted());
        // A student whose camera is muted loses his window: the canvas is set to 0 for his uid.
        const QStringList unbound{QStringLiteral("setupRemoteVideo({0, 1, %1})").arg(student)};
        QCOMPARE(m_engine->calls(), unbound);
        m_engine->clearCalls();
        m_engine->fire([student](rtc::IRtcEngineEventHandler &h) {
            h.onUserMuteVideo(student, false);
            h.onUserMuteAudio(student, true);
        });
        // The audio event was fired second, so once it shows on the tile the video event before it
        // has been handled as well.
        QTRY_VERIFY(tile(student)->isAudioMuted());
        QVERIFY(!tile(student)->isVideoMuted());
        // One call for two events: the camera binds the window again, while a remote microphone
        // changes only the tile.
        const QStringList bound{QStringLiteral("setupRemoteVideo(%1)").arg(canvas(window(student), student))};
        QCOMPARE(m_engine->calls(), bound);

        // Users without a tile change nothing.
        m_engine->clearCalls();
        // Called directly, not through the engine, so there is nothing to wait for and the empty
        // list can be checked at once.
        m_manager->onMuteVedio(20009, true);
        m_manager->onMuteAudio(20009, true);
        QCOMPARE(m_engine->calls(), QStringList());
        m_page->removeStudent(student);
    }

    // clang-format off
    void binding_data()
    {
        QTest::addColumn<int>("uid");
        QTest::addColumn<bool>("withWindow");
        QTest::addColumn<QStringList>("calls");
        // %w stands for the canvas text, which binding() fills in once the tile and its window
        // exist.
        QTest::newRow("student") << 20002 << true << QStringList{"setupRemoteVideo(%w)"};
        QTest::newRow("student, no window") << 20002 << false << QStringList{"setupRemoteVideo({0, 1, 20002})"};
        // The teacher goes through the local canvas, everyone else through the remote one.
        // Mirroring is set only when he gets a window, not when it is taken away.
        QTest::newRow("teacher") << Teacher << true
                                 << QStringList{"setupLocalVideo(%w)", "setLocalVideoMirrorMode(1)", "startPreview()"};
        QTest::newRow("teacher, no window") << Teacher << false
                                            << QStringList{"setupLocalVideo({0, 1, 900000})", "startPreview()"};
        QTest::newRow("no tile") << 20009 << true << QStringList();
        QTest::newRow("no tile, no window") << 20009 << false << QStringList();
    }
    // clang-format on

    void binding()
    {
        QFETCH(int, uid);
        QFETCH(bool, withWindow);
        QFETCH(QStringList, calls);
        // The teacher already has his tile, and 20009 must stay without one for the last two rows.
        if (uid != Teacher && uid != 20009)
            m_page->addUser(uid);
        m_engine->clearCalls();
        if (withWindow)
            m_manager->bindAgoraRederView(uid);
        else
            m_manager->unBindAgoraRederView(uid);
        // Without a tile there is no window to ask for, and those rows expect no calls anyway.
        if (tile(uid))
            calls.replaceInStrings(QStringLiteral("%w"), canvas(window(uid), uid));
        QCOMPARE(m_engine->calls(), calls);
        if (uid != Teacher)
            m_page->removeStudent(uid);
    }

    // The shared window's stream is never drawn in the teacher's own tiles.
    void theSharedWindowIsNeverBound()
    {
        // This tile is added to the manager by hand, not through the page, so binding finds a tile
        // and must refuse it for its uid alone.
        auto *share = new AgoraRenderView(nullptr, QStringLiteral("share"), Share);
        StudentViewManager::instance()->append(share);
        m_manager->bindAgoraRederView(Share);
        m_manager->unBindAgoraRederView(Share);
        m_manager->onMuteVedio(Share, true);
        QCOMPARE(m_engine->calls(), QStringList());
        // No page owns this tile, so the test deletes it and then has the manager clean its list,
        // before another test searches it.
        delete share;
        StudentViewManager::instance()->cleanNullView();
    }

    // clang-format off
    void transcodingLayout_data()
    {
        QTest::addColumn<QList<int>>("tiles");
        QTest::addColumn<bool>("share");
        QTest::addColumn<QString>("expected");
        // A lone user fills the whole 1280x900 picture, with no row above.
        QTest::newRow("teacher only") << QList<int>{Teacher} << false << user(Teacher, 0, 0, 1280, 900, 1);
        // Small pictures are 315x180 with 5 between them. Two take 630, so the row starts at (1280
        // - 630) / 2 = 325 and the second is at 325 + 315 + 5 = 645. The main picture begins 5
        // below the row, at 185.
        QTest::newRow("teacher and two students")
            << QList<int>{Teacher, 1, 2} << false
            << QStringList{user(Teacher, 0, 185, 1280, 670, 1), user(1, 325, 0, 315, 180, 2),
                           user(2, 645, 0, 315, 180, 2)}.join(", ");
        // The teacher is second in the tile list but still gets the main picture and comes first
        // in the result. The row starts at (1280 - 945) / 2 = 167, rounded down.
        QTest::newRow("teacher and three students")
            << QList<int>{1, Teacher, 2, 3} << false
            << QStringList{user(Teacher, 0, 185, 1280, 670, 1), user(1, 167, 0, 315, 180, 2),
                           user(2, 487, 0, 315, 180, 2), user(3, 807, 0, 315, 180, 2)}.join(", ");
        // Four: the row is centred without its gaps and passes the edge; the engine clips it.
        QTest::newRow("teacher and four students")
            << QList<int>{Teacher, 1, 2, 3, 4} << false
            << QStringList{user(Teacher, 0, 182, 1280, 670, 1), user(1, 8, 0, 316, 177, 2), user(2, 329, 0, 316, 177, 2),
                           user(3, 650, 0, 316, 177, 2), user(4, 971, 0, 316, 177, 2)}.join(", ");
        // A shared window takes the main place and moves the teacher to the head of the small row,
        // with z order 2 like the students.
        QTest::newRow("shared window, teacher and one student")
            << QList<int>{Teacher, 1} << true
            << QStringList{user(Share, 0, 185, 1280, 670, 1), user(Teacher, 325, 0, 315, 180, 2),
                           user(1, 645, 0, 315, 180, 2)}.join(", ");
        QTest::newRow("shared window alone") << QList<int>{} << true << user(Share, 0, 0, 1280, 900, 1);
        // Six share the width as four do: (1280 - 5 * 5) / 6 = 209, height 117. The row starts at
        // (1280 - 1254) / 2 = 13 and ends at 1083 + 209 = 1292.
        QTest::newRow("six students")
            << QList<int>{Teacher, 1, 2, 3, 4, 5, 6} << false
            << QStringList{user(Teacher, 0, 122, 1280, 670, 1), user(1, 13, 0, 209, 117, 2), user(2, 227, 0, 209, 117, 2),
                           user(3, 441, 0, 209, 117, 2), user(4, 655, 0, 209, 117, 2), user(5, 869, 0, 209, 117, 2),
                           user(6, 1083, 0, 209, 117, 2)}.join(", ");
    }
    // clang-format on

    void transcodingLayout()
    {
        QFETCH(QList<int>, tiles);
        QFETCH(bool, share);
        QFETCH(QString, expected);
        QCOMPARE(users(TranscodingLayout::users(tiles, share)), expected);
    }

    // Only the users change; the rest of the record stays as publishing left it.
    void setUserLayoutFollowsTheTiles()
    {
        // Joined and publishing, as the class is when its tiles change.
        m_engine->fire([](rtc::IRtcEngineEventHandler &h) { h.onJoinChannelSuccess("70010000", Teacher, 10); });
        QTRY_VERIFY(m_engine->callNames().contains(QStringLiteral("addPublishStreamUrl")));
        // The layout message of joining is awaited before the records are cleared; if it came
        // later it would be counted for the shared window below.
        QTRY_COMPARE(m_server.http().hits(CameraLayout), 1);
        m_server.http().clearRecords();
        m_page->addUser(20003);
        m_page->addUser(20004);
        // Adding tiles may make calls of its own; only those of setUserLayout() are to be
        // compared.
        m_engine->clearCalls();
        m_manager->setUserLayout();
        QCOMPARE(m_engine->callNames(), QStringList{"setLiveTranscoding"});
        // Samples of the values set on publishing: size, video profile and audio channels must
        // survive a change of users.
        QCOMPARE(m_engine->lastTranscoding().width, 1280);
        QCOMPARE(m_engine->lastTranscoding().videoCodecProfile, 77);
        QCOMPARE(m_engine->lastTranscoding().audioChannels, 2);
        const QString expected = QStringList{user(Teacher, 0, 185, 1280, 670, 1), user(20003, 325, 0, 315, 180, 2),
                                             user(20004, 645, 0, 315, 180, 2)}
                                     .join(", ");
        QCOMPARE(users(m_engine->lastTranscodingUsers()), expected);

        // The shared window comes into the channel: it takes the main picture.
        m_engine->clearCalls();
        m_engine->fire([](rtc::IRtcEngineEventHandler &h) { h.onUserJoined(Share, 0); });
        // The arrival of the shared window sends the camera layout again; waiting for that message
        // shows the event has been handled.
        QTRY_COMPARE(m_server.http().hits(CameraLayout), 1);
        QVERIFY(m_manager->isShareStreamActive());
        QCOMPARE(m_engine->lastTranscodingUsers().first().uid, rtc::uid_t(Share));
        // Shared window, teacher and the two students.
        QCOMPARE(m_engine->lastTranscodingUsers().size(), 4);
        // With false the teacher's tile stays for the tests that follow.
        m_page->removeAllStudents(false);
    }

    // clang-format off
    void cameraList_data()
    {
        QTest::addColumn<QList<int>>("speaking");
        QTest::addColumn<QString>("text");
        // The teacher leads the list although he is not among the speaking uids passed in.
        QTest::newRow("nobody speaks") << QList<int>{} << "900000";
        QTest::newRow("two speak") << QList<int>{20001, 20002} << "900000,20001,20002";
    }
    // clang-format on

    void cameraList()
    {
        QFETCH(QList<int>, speaking);
        QFETCH(QString, text);
        QCOMPARE(AgoraManager::cameraList(speaking), text);
    }

    void pushCameraLayout()
    {
        // The argument becomes the first number of the content, here 1 where joining sent 0. The
        // record is read right after the call, so the request must be complete when it returns.
        m_manager->pushCameraLayout_webrtc(1);
        QCOMPARE(m_server.http().lastParams(CameraLayout).value("content").toString(), QStringLiteral("1,900000"));
        QCOMPARE(m_server.http().lastParams(CameraLayout).value("plan_id").toInt(), 7001);
    }

    void leavingTheChannelEndsAllSpeaking()
    {
        QSignalSpy left(m_manager, &AgoraManager::teacherLeave);
        m_engine->fire([](rtc::IRtcEngineEventHandler &h) { h.onLeaveChannel(rtc::RtcStats()); });
        // The list of speaking uids is read only after teacherLeave has come, so it has to be
        // empty by then.
        QTRY_COMPARE(left.count(), 1);
        QVERIFY(TzWebsocketMode::instance()->GetSpeakingUids().isEmpty());
    }

    void networkQualityIsPassedOn()
    {
        QSignalSpy quality(m_manager, &AgoraManager::updateNetQuality);
        // The engine's quality value is handed on unchanged, once per report.
        m_engine->fire([](rtc::IRtcEngineEventHandler &h) { h.onLastmileQuality(3); });
        QTRY_COMPARE(quality.count(), 1);
        QCOMPARE(quality.first().first().toInt(), 3);
    }

    void firstRemoteFramesOfAStudent()
    {
        QSignalSpy audio(m_manager, &AgoraManager::firstRemoteAudioFrame);
        m_page->addUser(20005);
        // A new tile shows itself as loading until the first picture of its user arrives.
        QVERIFY(tile(20005)->isLoading());
        m_engine->clearCalls();
        m_engine->fire([](rtc::IRtcEngineEventHandler &h) {
            h.onFirstRemoteVideoFrame(20005, 640, 360, 5);
            h.onFirstRemoteAudioFrame(20005, 5);
        });
        // The audio frame was fired after the video frame, so its signal means both are done.
        QTRY_COMPARE(audio.count(), 1);
        QVERIFY(!tile(20005)->isLoading());
        // The two first frames together bring a single layout update.
        QCOMPARE(m_engine->callNames(), QStringList{"setLiveTranscoding"});
        m_page->removeStudent(20005);
    }

    // clang-format off
    void volumeLevel_data()
    {
        QTest::addColumn<uint>("volume");
        QTest::addColumn<int>("level");
        QTest::newRow("silence") << 0u << -1;
        // Each border is tested from both sides: below 30 there is no level (-1), 30 to 85 give 0,
        // 86 to 170 give 1, and 171 to 255 give 2.
        QTest::newRow("29") << 29u << -1;
        QTest::newRow("30") << 30u << 0;
        QTest::newRow("85") << 85u << 0;
        QTest::newRow("86") << 86u << 1;
        QTest::newRow("170") << 170u << 1;
        QTest::newRow("171") << 171u << 2;
        QTest::newRow("255") << 255u << 2;
    }
    // clang-format on

    void volumeLevel()
    {
        QFETCH(uint, volume);
        QFETCH(int, level);
        QCOMPARE(AgoraManager::volumeLevel(volume), level);
    }

    // clang-format off
    void mutedMicrophoneStaysMuted_data()
    {
        QTest::addColumn<int>("uid");
        QTest::addColumn<uint>("reported");
        QTest::addColumn<uint>("volume");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("state");
        // "uid" is the tile looked at, "reported" the uid in the engine's report: 0 for the
        // teacher, his own for a student.
        QTest::newRow("teacher muted, silent") << Teacher << 0u << 0u << true << "-2";
        // Volume 200 alone would be level 2, as in the last row; the mute has to win over it.
        QTest::newRow("teacher muted, loud") << Teacher << 0u << 200u << true << "-2";
        QTest::newRow("student muted") << 20003 << 20003u << 120u << true << "-2";
        QTest::newRow("teacher speaking") << Teacher << 0u << 200u << false << "2";
    }
    // clang-format on

    // The engine reports a level every second, the teacher's (as uid 0) even
    // with his microphone off: the tile shows it, unless that microphone is
    // muted.
    void mutedMicrophoneStaysMuted()
    {
        QFETCH(int, uid);
        QFETCH(uint, reported);
        QFETCH(uint, volume);
        QFETCH(bool, muted);
        QFETCH(QString, state);
        StartedClass started;
        VideoTileServices::setInstance(&started);
        // Declared after the local services object, so it runs before that object is destroyed and
        // no pointer to it is left. It also opens microphone and camera again and removes the
        // student, even after a failed check.
        const auto restore = qScopeGuard([this, uid] {
            VideoTileServices::setInstance(nullptr);
            m_manager->onOpenAudio();
            m_manager->onOpenCamera();
            if (uid != Teacher)
                m_page->removeStudent(uid);
        });
        if (uid != Teacher)
            m_page->addUser(uid);
        // The teacher is muted by the manager's own slots, a student by an event from the engine,
        // as each happens in a class.
        if (muted && uid == Teacher) {
            m_manager->onCloseCamera();
            m_manager->onCloseAudio();
        } else if (muted) {
            m_engine->fire([uid](rtc::IRtcEngineEventHandler &h) { h.onUserMuteAudio(uid, true); });
            QTRY_VERIFY(tile(uid)->isAudioMuted());
        }
        // The state before any volume is reported: "-2" when muted, "-1" otherwise.
        QCOMPARE(micState(tile(uid)), muted ? QStringLiteral("-2") : QStringLiteral("-1"));

        // The tile shows volumes when its timer ticks, so the spy lets the test look after a tick
        // and not before.
        QSignalSpy ticked(tile(uid)->findChild<QTimer *>(QStringLiteral("volumeTimer")), &QTimer::timeout);
        m_engine->fire([reported, volume](rtc::IRtcEngineEventHandler &h) {
            // The entry lives only as long as this callback, so the handler cannot keep the
            // pointer for later.
            const rtc::AudioVolumeInfo speaker{reported, volume, 0};
            h.onAudioVolumeIndication(&speaker, 1, int(volume));
        });
        QVERIFY(ticked.wait(5000));
        QCOMPARE(micState(tile(uid)), state);
    }

    // clang-format off
    void preferredCameraMode_data()
    {
        using Modes = QList<QCameraViewfinderSettings>;
        QTest::addColumn<Modes>("modes");
        QTest::addColumn<QSize>("resolution");
        QTest::addColumn<qreal>("rate");
        const auto yuyv = QVideoFrame::Format_YUYV;
        const auto mjpeg = QVideoFrame::Format_Jpeg;
        // Without modes the result is a default setting: an invalid size and rate 0.
        QTest::newRow("none") << Modes{} << QSize() << qreal(0);
        QTest::newRow("widest yuyv") << Modes{mode(640, 480, 30, yuyv), mode(1280, 720, 30, yuyv), mode(800, 600, 30, yuyv)}
                                     << QSize(1280, 720) << qreal(30);
        // The widest of the other formats is taken only when there is no YUYV mode at all.
        QTest::newRow("only other formats") << Modes{mode(1920, 1080, 30, mjpeg), mode(1280, 720, 30, mjpeg)}
                                            << QSize(1920, 1080) << qreal(30);
        // 640x480 at 15 wins over the much larger JPEG mode, as format comes before width.
        QTest::newRow("other formats skipped") << Modes{mode(320, 240, 30, yuyv), mode(1920, 1080, 30, mjpeg),
                                                        mode(640, 480, 15, yuyv)}
                                               << QSize(640, 480) << qreal(15);
        // Equal widths keep the first one, even though the second is taller and faster.
        QTest::newRow("width alone decides, first of equals") << Modes{mode(640, 360, 30, yuyv), mode(640, 480, 60, yuyv)}
                                                               << QSize(640, 360) << qreal(30);
    }
    // clang-format on

    void preferredCameraMode()
    {
        QFETCH(QList<QCameraViewfinderSettings>, modes);
        QFETCH(QSize, resolution);
        QFETCH(qreal, rate);
        const QCameraViewfinderSettings chosen = CameraProbe::preferredSetting(modes);
        QCOMPARE(chosen.resolution(), resolution);
        QCOMPARE(chosen.maximumFrameRate(), rate);
    }

    // clang-format off
    void encoderFrameRate_data()
    {
        QTest::addColumn<qreal>("camera");
        QTest::addColumn<int>("encoder");
        // These are the encoder's own rates, and each must come back unchanged.
        for (int rate : {1, 7, 10, 15, 24, 30, 60})
            QTest::addRow("%d", rate) << qreal(rate) << rate;
        QTest::newRow("25") << qreal(25) << 15;
        // The fraction is dropped, not rounded: 29.97 becomes 29, which the encoder lacks, so 15
        // is used, while 30.5 becomes 30 and stays.
        QTest::newRow("29.97") << qreal(29.97) << 15;
        QTest::newRow("30.5") << qreal(30.5) << 30;
        // A camera that gives no rate also gets 15.
        QTest::newRow("0") << qreal(0) << 15;
    }
    // clang-format on

    void encoderFrameRate()
    {
        QFETCH(qreal, camera);
        QFETCH(int, encoder);
        QCOMPARE(CameraProbe::encoderFrameRate(camera), encoder);
    }

    // The probe keeps the camera in use as the configured one only while the
    // teacher remembers no other: a remembered camera, missing or plugged in
    // again, stays remembered.
    // clang-format off
    void probeStoresTheCameraInUse_data()
    {
        QTest::addColumn<QStringList>("systemCameras");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("stores");
        const QStringList one{"/dev/video0"};
        const QStringList both{"/dev/video0", "/dev/video2"};
        // The camera in use is /dev/video0 in every row; only the system's list and the remembered
        // name vary.
        QTest::newRow("nothing remembered")         << one          << ""            << true;
        QTest::newRow("the remembered one in use")  << both         << "/dev/video0" << true;
        QTest::newRow("remembered one missing")     << one          << "/dev/video2" << false;
        // The remembered camera is back but another is still in use, so storing now would
        // overwrite the teacher's choice.
        QTest::newRow("remembered one plugged in")  << both         << "/dev/video2" << false;
        QTest::newRow("no camera on the system")    << QStringList{} << ""           << false;
    }
    // clang-format on
    void probeStoresTheCameraInUse()
    {
        QFETCH(QStringList, systemCameras);
        QFETCH(QString, remembered);
        QFETCH(bool, stores);
        QCOMPARE(AgoraManager::storesCameraInUse(systemCameras, remembered, QStringLiteral("/dev/video0")), stores);
    }

    // clang-format off
    void cameraErrorLine_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("line");
        QTest::newRow("service missing") << int(QCamera::ServiceMissingError)
            << "[AgoraManager] ************camera error: QCamera::ServiceMissingError msg: no service **********";
        QTest::newRow("camera error") << int(QCamera::CameraError)
            << "[AgoraManager] ************camera error: QCamera::CameraError msg: no service **********";
        // An error without a name of its own is printed as its number.
        QTest::newRow("unknown") << 99
            << "[AgoraManager] ************camera error: QCamera::99 msg: no service **********";
    }
    // clang-format on

    void cameraErrorLine()
    {
        QFETCH(int, error);
        QFETCH(QString, line);
        QCOMPARE(CameraProbe::errorLine(QStringLiteral("[AgoraManager]"), QCamera::Error(error),
                                        QStringLiteral("no service")),
                 line);
    }

    // Without a camera nothing is worth storing: a camera plugged in later
    // still gets its own rate.
    void noCameraStoresNothing()
    {
        // The test needs a machine without cameras, since getCameraResolution() asks the real
        // system.
        if (!QCameraInfo::availableCameras().isEmpty())
            QSKIP("this machine has a camera");
        // Empty values make a write visible: if the probe stored anything, these two would change.
        KvConfig::instance()->setCameraResolution(QSize(0, 0));
        KvConfig::instance()->setCameraRate(-1);
        // What the camera offered is counted, none here.
        QTest::ignoreMessage(QtDebugMsg, "[AgoraManager]  viewfinderResolutions sizes.len = 0");
        const QCameraViewfinderSettings settings = m_manager->getCameraResolution();
        QCOMPARE(KvConfig::instance()->getCameraResolution(), QSize(0, 0));
        QCOMPARE(KvConfig::instance()->getCameraRate(), -1);
        // The settings handed back are empty as well, matching the row "none" of
        // preferredCameraMode_data().
        QCOMPARE(settings.resolution(), QSize());
        KvConfig::instance()->setCameraResolution(QSize(1280, 720));
        KvConfig::instance()->setCameraRate(30);
    }
};

// Creates the application before the test object, which the widgets need. The test functions run
// in the order they are declared. The moc file is included below because the Q_OBJECT class lives
// in this source file.
QTEST_MAIN(TestAgoraManager)
#include "tst_agoramanager.moc"
