/*
 * Exercises the local RTC engine and its helpers (picture composer, canvas renderer, test pattern,
 * device lister, node signature) through their own calls. An engine call hands back its verdict at
 * once, ERR_OK or a negated error code, while its effects come later as handler callbacks on
 * another thread. EventLog turns those callbacks into lines of text, and the tests wait for a
 * given line with QTRY_VERIFY or check that none came within a fixed time. Engine tests share one
 * order: log, engine, initialize, then the calls under test.
 */
#include "platform/rtc/devicenodesignature.h"
#include "platform/rtc/irtcengineeventhandler.h"
#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/testpattern.h"
#include "platform/rtc/transcodingcomposer.h"
#include "platform/rtc/videocanvasrenderer.h"

#include "expectnothing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

using namespace rtc;

namespace {

// Writes every event down as text, with the thread it came on. The engine
// calls it from a thread of its own until the engine is gone, so a test
// declares its log before its engine.
class EventLog : public IRtcEngineEventHandler
{
public:
    // Hands out a copy made under the lock, so a test can search or join it while the engine's
    // thread goes on appending.
    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    // Matches one whole entry, not a part of one. Tests that look for part of a line join or
    // filter the list themselves.
    bool contains(const QString &event) const { return events().contains(event); }
    // Covers the whole life of the log, because clear() leaves the flag alone. It is also true
    // while nothing has been logged, so ask after an expected event has arrived.
    bool allOffGuiThread() const
    {
        QMutexLocker lock(&m_mutex);
        return !m_sawGuiThread;
    }
    // Needed before waiting for an event that has already come once; otherwise contains() would
    // find the older entry and the wait would end at once.
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_events.clear();
    }

    // The text is copied into a QString during the call, so msg need not live longer than that.
    // Error 17 gives, for example, "error 17 join channel rejected".
    void onError(int err, const char *msg) override { add(QStringLiteral("error %1 %2").arg(err).arg(msg)); }
    void onJoinChannelSuccess(const char *channel, uid_t uid, int) override
    {
        add(QStringLiteral("joined %1 %2").arg(channel).arg(uid));
    }
    void onLeaveChannel(const RtcStats &stats) override { add(QStringLiteral("left users %1").arg(stats.userCount)); }
    void onUserJoined(uid_t uid, int) override { add(QStringLiteral("user joined %1").arg(uid)); }
    void onUserOffline(uid_t uid, int reason) override
    {
        add(QStringLiteral("user offline %1 %2").arg(uid).arg(reason));
    }
    void onLastmileQuality(int quality) override { add(QStringLiteral("lastmile %1").arg(quality)); }
    void onConnectionLost() override { add(QStringLiteral("connection lost")); }
    void onAudioVolumeIndication(const AudioVolumeInfo *speakers, unsigned int count, int) override
    {
        // With a count of 0 the array is not read, so speakers may be null then; the line becomes
        // "volume 0 first uid 0".
        add(QStringLiteral("volume %1 first uid %2").arg(count).arg(count ? speakers[0].uid : 0));
    }
    void onVideoStopped() override { add(QStringLiteral("video stopped")); }
    void onFirstLocalVideoFrame(int width, int height, int) override
    {
        add(QStringLiteral("first local frame %1x%2").arg(width).arg(height));
    }
    void onFirstRemoteVideoDecoded(uid_t uid, int, int, int) override { add(QStringLiteral("decoded %1").arg(uid)); }
    void onFirstRemoteAudioFrame(uid_t uid, int) override { add(QStringLiteral("first audio %1").arg(uid)); }
    void onUserMuteAudio(uid_t uid, bool muted) override
    {
        // The bool is written as a number, so muting user 1001 reads "mute audio 1001 1" and
        // unmuting ends in 0.
        add(QStringLiteral("mute audio %1 %2").arg(uid).arg(muted));
    }
    void onUserMuteVideo(uid_t uid, bool muted) override
    {
        add(QStringLiteral("mute video %1 %2").arg(uid).arg(muted));
    }
    void onCameraReady() override { add(QStringLiteral("camera ready")); }
    void onRtmpStreamingStateChanged(const char *url, int state, int) override
    {
        add(QStringLiteral("rtmp %1 %2").arg(url).arg(state));
    }
    void onStreamPublished(const char *url, int error) override
    {
        add(QStringLiteral("published %1 %2").arg(url).arg(error));
    }
    void onStreamUnpublished(const char *url) override { add(QStringLiteral("unpublished %1").arg(url)); }
    void onTranscodingUpdated() override { add(QStringLiteral("transcoding updated")); }
    void onVideoDeviceStateChanged(const char *id, int type, int state) override
    {
        // The order is id, type, state: "camera usb-cam-2 3 1" means type 3 and state 1. The tests
        // compare these numbers as text.
        add(QStringLiteral("camera %1 %2 %3").arg(id).arg(type).arg(state));
    }
    void onAudioDeviceStateChanged(const char *id, int type, int state) override
    {
        add(QStringLiteral("microphone %1 %2 %3").arg(id).arg(type).arg(state));
    }

private:
    // Each callback ends here. The mutex guards the list and the flag together, since the test's
    // thread reads both while the engine's thread writes.
    void add(const QString &event)
    {
        QMutexLocker lock(&m_mutex);
        m_events.append(event);
        // The application object lives in the thread that runs the tests, so a callback made
        // directly from inside a test's own call would be caught here.
        if (QThread::currentThread() == qApp->thread())
            m_sawGuiThread = true;
    }

    // Mutable so that the const readers can lock it.
    mutable QMutex m_mutex;
    // Kept in order of arrival; the publishing test compares positions in it.
    QStringList m_events;
    // Goes from false to true at most once, as no method resets it.
    bool m_sawGuiThread = false;
};

// The context carries the bare pointer, so the log has to outlive the engine it is given to. The
// id has to be non-empty, since initialize() refuses an empty one.
RtcEngineContext contextFor(EventLog *log)
{
    RtcEngineContext context;
    context.eventHandler = log;
    context.appId = "test";
    return context;
}

} // namespace

// The tests share no members: each builds its own objects on the stack, and those with an engine
// declare the log first so that it is destroyed last. Qt Test runs a slot that has a _data partner
// once per row.
class TestLocalRtcEngine : public QObject
{
    Q_OBJECT

private slots:
    void callsBeforeInitialiseAreRefused()
    {
        EventLog log;
        LocalRtcEngine engine;
        // The minus sign already turns the enum value into an int; a plain ERR_OK needs the cast
        // below, because QCOMPARE wants both sides of one type.
        QCOMPARE(engine.joinChannel(nullptr, "70000", nullptr, 900000), -ERR_NOT_INITIALIZED);
        QCOMPARE(engine.startPreview(), -ERR_NOT_INITIALIZED);
        RtcEngineContext noId = contextFor(&log);
        noId.appId = "";
        // A refused attempt must not spoil the engine: the same object accepts a proper context on
        // the next line.
        QCOMPARE(engine.initialize(noId), -ERR_INVALID_ARGUMENT);
        QCOMPARE(engine.initialize(contextFor(&log)), int(ERR_OK));
        QVERIFY(engine.isInitialized());
    }

    void joinAndLeaveReportFromTheEngineThread()
    {
        EventLog log;
        LocalRtcEngine engine;
        engine.initialize(contextFor(&log));
        // A bad argument is refused in the return value itself, so there is no event to wait for.
        QCOMPARE(engine.joinChannel(nullptr, "", nullptr, 900000), -ERR_INVALID_ARGUMENT);
        QCOMPARE(engine.joinChannel(nullptr, "70000", nullptr, 900000), int(ERR_OK));
        // ERR_OK above means no more than that the request was taken. The join is complete when
        // its event arrives, which is why isJoined() is asked after the wait.
        QTRY_VERIFY(log.contains(QStringLiteral("joined 70000 900000")));
        QVERIFY(engine.isJoined());
        // Being in one channel rules out joining another until leaveChannel(); the refusal comes
        // straight back and the current channel stays joined.
        QCOMPARE(engine.joinChannel(nullptr, "80000", nullptr, 900000), -ERR_JOIN_CHANNEL_REJECTED);

        // The same channel again reports the join once more.
        log.clear();
        QCOMPARE(engine.joinChannel(nullptr, "70000", nullptr, 900000), int(ERR_OK));
        QTRY_VERIFY(log.contains(QStringLiteral("joined 70000 900000")));

        QCOMPARE(engine.leaveChannel(), int(ERR_OK));
        // No remote user was added, yet the count is 1: the engine's own user is included.
        QTRY_VERIFY(log.contains(QStringLiteral("left users 1")));
        QVERIFY(!engine.isJoined());
        // Asked last so that the flag has seen the join, the repeated join and the leave,
        // including the events that clear() removed.
        QVERIFY(log.allOffGuiThread());
    }

    void refusedJoinReportsAnError()
    {
        EventLog log;
        LocalRtcEngine engine;
        engine.initialize(contextFor(&log));
        engine.setJoinRefusal(ERR_JOIN_CHANNEL_REJECTED);
        // The refusal set above does not show in the return value. The call is accepted, and the
        // error arrives as an event with the positive code.
        QCOMPARE(engine.joinChannel(nullptr, "70000", nullptr, 900000), int(ERR_OK));
        QTRY_VERIFY(log.contains(QStringLiteral("error 17 join channel rejected")));
        QVERIFY(!engine.isJoined());
        TestSupport::expectNothingFor(50);
        // Looks for "joined" anywhere in the log, which also covers "user joined". The error line
        // itself says "join channel", so it does not match.
        QVERIFY(!log.events().join(QLatin1Char('\n')).contains(QStringLiteral("joined")));
    }

    void previewProducesTheTestPictureAndStops()
    {
        EventLog log;
        LocalRtcEngine engine;
        engine.initialize(contextFor(&log));
        VideoEncoderConfiguration config;
        config.width = 320;
        config.height = 240;
        config.frameRate = 30;
        engine.setVideoEncoderConfiguration(config);
        // The preview is asked for first and stays idle; enabling video is what sets it going.
        // Both conditions have to hold before there is a picture.
        engine.startPreview();
        QVERIFY2(!engine.isLocalVideoActive(), "video is off until enabled");
        engine.enableVideo();
        QTRY_VERIFY(log.contains(QStringLiteral("first local frame 320x240")));
        // Checked without a wait, so the camera has to be reported ready no later than the first
        // frame.
        QVERIFY(log.contains(QStringLiteral("camera ready")));
        QCOMPARE(engine.localFrame().size(), QSize(320, 240));
        engine.stopPreview();
        QTRY_VERIFY(log.contains(QStringLiteral("video stopped")));
        // The last picture must not linger: once the stop has been reported, the stored frame is
        // null.
        QVERIFY(engine.localFrame().isNull());
    }

    void screenShareClientNeverSendsCameraPictures()
    {
        EventLog log;
        LocalRtcEngine engine;
        engine.initialize(contextFor(&log));
        // With this index set, enabled video and a running preview together still yield no local
        // picture.
        QCOMPARE(engine.applyParameters("{\"che.video.local.camera_index\":1024}"), int(ERR_OK));
        engine.enableVideo();
        engine.startPreview();
        TestSupport::expectNothingFor(150); // a few frames' time
        QVERIFY(engine.localFrame().isNull());
        // The capture is its picture (a placeholder without a screen to grab).
        engine.startScreenCaptureByScreenRect(Rectangle{0, 0, 640, 360}, Rectangle(), ScreenCaptureParameters());
        QTRY_VERIFY(!engine.localFrame().isNull());
        QVERIFY(engine.isCapturing());
        engine.stopScreenCapture();
        // Asked right after the stop with no wait, so the capture state has to change within the
        // call.
        QVERIFY(!engine.isCapturing());
    }

    // clang-format off
    void parameters_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("sending");
        QTest::addColumn<bool>("rendering");

        // Each row gives the JSON, the expected return code, and whether the client then sends and
        // renders video. Sending is off when either of the two keys says so.
        QTest::newRow("mute me") << QByteArray(R"({"rtc.video.mute_me":true,"che.video.local.send":false})")
                                 << int(ERR_OK) << false << true;
        QTest::newRow("unmute me") << QByteArray(R"({"rtc.video.mute_me":false,"che.video.local.send":true})")
                                   << int(ERR_OK) << true << true;
        QTest::newRow("no local render") << QByteArray(R"({"che.video.local.render":false})") << int(ERR_OK)
                                         << true << false;
        // Broken text and valid JSON that is not an object are both refused. Nothing is stored
        // from them, so sending and rendering keep their default of true.
        QTest::newRow("not JSON") << QByteArray("{rtc.video") << -int(ERR_INVALID_ARGUMENT) << true << true;
        QTest::newRow("no object") << QByteArray("[1]") << -int(ERR_INVALID_ARGUMENT) << true << true;
    }
    // clang-format on

    void parameters()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, result);
        QFETCH(bool, sending);
        QFETCH(bool, rendering);
        EventLog log;
        LocalRtcEngine engine;
        engine.initialize(contextFor(&log));
        QCOMPARE(engine.applyParameters(json.constData()), result);
        const QVariantMap stored = engine.parameters();
        // Keys that were not stored fall back to "not muted" and "send". For "mute me" the first
        // half is !true, so the result is false; for "no local render" neither key is stored, so
        // it is !false && true, which is true.
        const bool isSending = !stored.value(QStringLiteral("rtc.video.mute_me"), false).toBool()
            && stored.value(QStringLiteral("che.video.local.send"), true).toBool();
        QCOMPARE(isSending, sending);
        QCOMPARE(stored.value(QStringLiteral("che.video.local.render"), true).toBool(), rendering);
    }

    void simulatedUsersReportLikeRealOnes()
    {
        EventLog log;
        LocalRtcEngine engine;
        engine.initialize(contextFor(&log));
        // Added before the join, this user has to be announced once the engine is in the channel.
        // User 1002 further down covers the other order.
        engine.addRemoteUser(1001);
        engine.joinChannel(nullptr, "70000", nullptr, 900000);
        QTRY_VERIFY(log.contains(QStringLiteral("user joined 1001")));
        QTRY_VERIFY(log.contains(QStringLiteral("decoded 1001")));
        QTRY_VERIFY(log.contains(QStringLiteral("first audio 1001")));
        QVERIFY(!engine.remoteFrame(1001).isNull());

        engine.setRemoteUserMuted(1001, true, true);
        QTRY_VERIFY(log.contains(QStringLiteral("mute audio 1001 1")));
        QTRY_VERIFY(log.contains(QStringLiteral("mute video 1001 1")));
        // Muting takes the picture away at the engine as well: a muted user has no remote frame,
        // although it is still in the channel.
        QVERIFY(engine.remoteFrame(1001).isNull());

        engine.addRemoteUser(1002);
        QTRY_VERIFY(log.contains(QStringLiteral("user joined 1002")));
        // The reason is passed through to the event; USER_OFFLINE_DROPPED shows up as the final 1
        // in the expected line.
        engine.removeRemoteUser(1002, USER_OFFLINE_DROPPED);
        QTRY_VERIFY(log.contains(QStringLiteral("user offline 1002 1")));
        // Muting did not remove 1001 and dropping did remove 1002, so exactly one user is left.
        QCOMPARE(engine.remoteUsers(), QList<uid_t>{1001});
    }

    void volumeAndLastmileReports()
    {
        EventLog log;
        LocalRtcEngine engine;
        engine.initialize(contextFor(&log));
        engine.setLastmileQuality(3);
        engine.enableLastmileTest();
        QTRY_VERIFY(log.contains(QStringLiteral("lastmile 3")));
        engine.disableLastmileTest();
        QVERIFY(!engine.isLastmileTestOn());

        engine.enableAudioVolumeIndication(50, 3, false);
        TestSupport::expectNothingFor(120); // two report intervals
        // The entries are joined into one string so that a volume line with whatever count or uid
        // is found.
        QVERIFY2(!log.events().join(QLatin1Char(',')).contains(QStringLiteral("volume")), "only in a channel");
        engine.joinChannel(nullptr, "70000", nullptr, 900000);
        // The engine is alone in the channel, and its own entry carries uid 0 rather than the
        // 900000 it joined with.
        QTRY_VERIFY(log.contains(QStringLiteral("volume 1 first uid 0")));
    }

    void publishingFollowsTheChannel()
    {
        EventLog log;
        LocalRtcEngine engine;
        engine.initialize(contextFor(&log));
        const char url[] = "rtmp://stream/live&plan_id=7&autostart=1";
        // Before a channel is joined the url is refused, and the same url is accepted afterwards.
        QCOMPARE(engine.addPublishStreamUrl(url, true), -ERR_NOT_READY);
        engine.joinChannel(nullptr, "70000", nullptr, 900000);
        // There is no wait for the joined event here, so publishing has to be possible as soon as
        // joinChannel() has returned.
        QCOMPARE(engine.addPublishStreamUrl(url, true), int(ERR_OK));
        QTRY_VERIFY(log.contains(QStringLiteral("published %1 0").arg(url)));
        // One copy serves both lookups, so the two positions belong to the same list. State 1 has
        // to come before state 2.
        const QStringList events = log.events();
        QVERIFY(events.indexOf(QStringLiteral("rtmp %1 1").arg(url))
                < events.indexOf(QStringLiteral("rtmp %1 2").arg(url)));
        QCOMPARE(engine.publishUrls(), QStringList{QString::fromLatin1(url)});

        LiveTranscoding transcoding;
        TranscodingUser user;
        user.uid = 900000;
        user.width = 1280;
        user.height = 900;
        transcoding.width = 1280;
        transcoding.height = 900;
        transcoding.userCount = 1;
        // A bare pointer to an array of userCount entries, here a single one. The user has to stay
        // alive while the engine reads it.
        transcoding.transcodingUsers = &user;
        QCOMPARE(engine.setLiveTranscoding(transcoding), int(ERR_OK));
        QTRY_VERIFY(log.contains(QStringLiteral("transcoding updated")));

        // Leaving ends the publishing.
        engine.leaveChannel();
        QTRY_VERIFY(log.contains(QStringLiteral("unpublished %1").arg(url)));
        // Asked after the event, by which time the url must be gone from the engine's own list
        // too.
        QVERIFY(engine.publishUrls().isEmpty());
    }

    void mixedPictureClipsRegionsAndShowsEachUser()
    {
        // The two regions overlap at x 80 to 99 and y 50 to 99, and the higher zOrder belongs to
        // user 1001. The pixels tested further down keep clear of that overlap.
        TranscodingComposer composer;
        TranscodingUser users[2];
        users[0].uid = 900000;
        users[0].width = 100;
        users[0].height = 100;
        users[0].zOrder = 1;
        users[1].uid = 1001;
        users[1].x = 80;
        users[1].y = 50;
        users[1].width = 100; // reaches past the right edge
        users[1].height = 50;
        users[1].zOrder = 2;
        LiveTranscoding transcoding;
        transcoding.width = 120;
        transcoding.height = 100;
        transcoding.userCount = 2;
        transcoding.transcodingUsers = users;
        composer.setTranscoding(transcoding);
        // The region would end at 80 + 100 = 180 on a canvas 120 wide, so the width is cut to 120
        // - 80 = 40. The height stays, as 50 + 50 = 100 just fits.
        QCOMPARE(TranscodingComposer::clipped(users[1], composer.canvasSize()), QRect(80, 50, 40, 50));

        QImage teacher(10, 10, QImage::Format_RGB32);
        teacher.fill(Qt::red);
        // The composer asks for each user's picture by uid; a null image stands for a user who has
        // sent none.
        const QImage mix = composer.compose([&](uid_t uid) { return uid == 900000 ? teacher : QImage(); });
        QCOMPARE(mix.size(), QSize(120, 100));
        // The teacher's picture is 10 by 10, so its own pixels end at 9. Red at (10, 10) shows
        // that it was enlarged to fill its 100 by 100 region.
        QCOMPARE(QColor(mix.pixel(10, 10)), QColor(Qt::red));
        // This point lies in the clipped region of 1001, which spans x 80 to 119 and y 50 to 99. A
        // user without a picture gets a dark grey field there instead of the background.
        QCOMPARE(QColor(mix.pixel(115, 95)), QColor(40, 40, 40)); // no picture from 1001 yet
        // Right of the first region, which ends at x 99, and above the second, which starts at y
        // 50, so no user covers it.
        QCOMPARE(QColor(mix.pixel(115, 10)), QColor(Qt::black));  // background
    }

    // A frame covers its canvas: the canvas paints opaque while it has one
    // (so a new frame does not repaint what lies under it), shows the frame,
    // and is given back as it was.
    // clang-format off
    void canvasIsOpaqueWhileAFrameCoversIt_data()
    {
        QTest::addColumn<int>("renderMode");
        QTest::addColumn<bool>("opaqueOfItsOwn");
        QTest::newRow("hidden") << int(RENDER_MODE_HIDDEN) << false;
        QTest::newRow("fit") << int(RENDER_MODE_FIT) << false;
        // Guards against simply clearing the attribute: a canvas that was opaque beforehand has to
        // stay so when it is given back.
        QTest::newRow("opaque of its own") << int(RENDER_MODE_HIDDEN) << true;
    }
    // clang-format on

    void canvasIsOpaqueWhileAFrameCoversIt()
    {
        QFETCH(int, renderMode);
        QFETCH(bool, opaqueOfItsOwn);
        QWidget parent;
        parent.resize(200, 120);
        parent.setStyleSheet(QStringLiteral("background: rgb(0, 0, 255);"));
        // Owned by the parent. The renderer is declared later and so is destroyed first, while the
        // canvas still exists.
        auto *canvas = new QWidget(&parent);
        canvas->setGeometry(0, 0, 160, 90);
        canvas->setAttribute(Qt::WA_OpaquePaintEvent, opaqueOfItsOwn);
        VideoCanvasRenderer renderer;
        QVERIFY(renderer.setCanvas(7, view_t(canvas->winId()), renderMode));
        // Registering a canvas changes nothing about it yet; it is the first frame that makes it
        // opaque.
        QCOMPARE(canvas->testAttribute(Qt::WA_OpaquePaintEvent), opaqueOfItsOwn);

        // The same size as the canvas, so both render modes fill it completely and its centre is
        // red either way.
        QImage red(QSize(160, 90), QImage::Format_RGB32);
        red.fill(Qt::red);
        renderer.setFrame(7, red);
        QVERIFY(canvas->testAttribute(Qt::WA_OpaquePaintEvent));
        // The canvas sits at the parent's origin, so (80, 45) is the centre of its 160 by 90 area.
        QCOMPARE(parent.grab().toImage().pixelColor(80, 45), QColor(Qt::red));

        renderer.dropFrame(7);
        QCOMPARE(canvas->testAttribute(Qt::WA_OpaquePaintEvent), opaqueOfItsOwn);
        // Qt does not paint a background for a widget with this attribute, so the blue beneath can
        // be expected just in the rows where the attribute is off again.
        if (!opaqueOfItsOwn)
            QCOMPARE(parent.grab().toImage().pixelColor(80, 45), QColor(Qt::blue));

        renderer.setFrame(7, red);
        // A view of 0 takes the canvas away while a frame is still showing. This path has to
        // restore the attribute as dropFrame() does.
        QVERIFY(renderer.setCanvas(7, 0, renderMode));
        QCOMPARE(canvas->testAttribute(Qt::WA_OpaquePaintEvent), opaqueOfItsOwn);
    }

    void testPictureMoves()
    {
        // Size and label are the same in both calls, so a difference between the pictures can come
        // from the time alone.
        const QImage first = TestPattern::render(QSize(320, 180), QStringLiteral("uid 7"), 0);
        const QImage later = TestPattern::render(QSize(320, 180), QStringLiteral("uid 7"), 500);
        QCOMPARE(first.size(), QSize(320, 180));
        QVERIFY(first != later);
        // A default QSize is invalid, and the pattern then falls back to 640 by 480 instead of
        // returning a null image.
        QCOMPARE(TestPattern::render(QSize(), QString(), 0).size(), QSize(640, 480));
    }

    void devicesWithoutHardware()
    {
        EventLog log;
        LocalRtcEngine engine;
        engine.initialize(contextFor(&log));
        engine.deviceLister()->setVirtualDevicesEnabled(false);
        // The machine may have real devices, so the counts are taken as a starting point and each
        // virtual device is checked as one more.
        const int cameras = engine.devices(LocalRtcEngine::DeviceKind::Camera).size();
        const int microphones = engine.devices(LocalRtcEngine::DeviceKind::Microphone).size();
        QCOMPARE(engine.selectDevice(LocalRtcEngine::DeviceKind::Camera, QStringLiteral("no such camera")),
                 -ERR_INVALID_ARGUMENT);

        engine.deviceLister()->setVirtualDevicesEnabled(true);
        QCOMPARE(engine.devices(LocalRtcEngine::DeviceKind::Camera).size(), cameras + 1);
        QCOMPARE(engine.devices(LocalRtcEngine::DeviceKind::Microphone).size(), microphones + 1);
        QCOMPARE(engine.selectDevice(LocalRtcEngine::DeviceKind::Camera, RtcDeviceLister::VirtualCameraId),
                 int(ERR_OK));
        QCOMPARE(engine.currentDevice(LocalRtcEngine::DeviceKind::Camera), RtcDeviceLister::VirtualCameraId);

        // A device that goes away is reported with the state of its kind.
        engine.deviceLister()->startWatching(60000);
        // Watching began while the virtual devices were still listed, so their absence is a
        // change. The interval is a minute, so the explicit poll finds it rather than the timer.
        engine.deviceLister()->setVirtualDevicesEnabled(false);
        engine.deviceLister()->pollNow();
        QTRY_VERIFY(log.contains(QStringLiteral("camera orbel-test-picture 3 8")));
        QTRY_VERIFY(log.contains(QStringLiteral("microphone orbel-silent-microphone 1 4")));
    }

    void nodeSignatureFollowsCardsCamerasAndSoundServers()
    {
        QTemporaryDir dev, runtime;
        // Creates the folders on the way and then an empty file; the file is closed when the
        // lambda ends.
        auto touch = [](const QString &path) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        // Both roots are passed in, so the signature is taken from the temporary folders and not
        // from the machine's own device nodes.
        const auto signature = [&] { return DeviceNodeSignature::of(dev.path(), runtime.path()); };
        QString before = signature();
        // Each of these changes what Qt would list; an unrelated node does not.
        for (const QString &node : {dev.path() + "/snd/controlC0", dev.path() + "/snd/pcmC0D0c", dev.path() + "/video0",
                                    runtime.path() + "/pulse/native", runtime.path() + "/pipewire-0"}) {
            touch(node);
            QVERIFY2(signature() != before, qPrintable(node));
            // Moved along each time, so every node is compared with the state just before it and
            // has to make a difference by itself.
            before = signature();
        }
        touch(dev.path() + "/tty0");
        QCOMPARE(signature(), before);
        // A node that disappears has to count just like one that appears.
        QVERIFY(QFile::remove(dev.path() + "/video0"));
        QVERIFY(signature() != before);
    }

    void watchListsDevicesWhenTheirNodesChange()
    {
        RtcDeviceLister lister;
        lister.setVirtualDevicesEnabled(true);
        QString nodes = QStringLiteral("controlC0");
        // The lambda reads the local string by reference, so assigning to nodes below plays the
        // part of a changed device folder.
        lister.setNodeSignature([&] { return nodes; });
        // An hour between timer looks keeps the timer out of the test; the looks that count are
        // the explicit pollIfChanged() calls.
        lister.startWatching(3600 * 1000);
        QSignalSpy cameras(&lister, &RtcDeviceLister::cameraStateChanged);

        // Gone, but no node changed: the next looks do not list yet.
        lister.setVirtualDevicesEnabled(false);
        lister.pollIfChanged();
        QCOMPARE(cameras.size(), 0);
        nodes = QStringLiteral("controlC0\ncontrolC1");
        lister.pollIfChanged();
        QCOMPARE(cameras.size(), 1);
        QCOMPARE(cameras.at(0).at(0).toString(), RtcDeviceLister::VirtualCameraId);
        QCOMPARE(cameras.at(0).at(1).toInt(), int(MEDIA_DEVICE_STATE_UNPLUGGED));

        // Without any node change the list is still read every few looks.
        lister.setVirtualDevicesEnabled(true);
        // The listing caused by the node change starts the count afresh. With N for
        // FullListEveryLooks, the loop makes N - 1 looks that must stay silent, and the call after
        // it is look N, which lists and finds the camera back.
        for (int look = 1; look < RtcDeviceLister::FullListEveryLooks; ++look)
            lister.pollIfChanged();
        QCOMPARE(cameras.size(), 1);
        lister.pollIfChanged();
        QCOMPARE(cameras.size(), 2);
        QCOMPARE(cameras.at(1).at(1).toInt(), int(MEDIA_DEVICE_STATE_ACTIVE));
    }

    void simulatedDevicesArePluggedInAndOut()
    {
        EventLog log;
        LocalRtcEngine engine;
        engine.initialize(contextFor(&log));
        RtcDeviceLister *lister = engine.deviceLister();
        const RtcDevice camera{QStringLiteral("usb-cam-2"), QStringLiteral("USB Camera")};
        const RtcDevice microphone{QStringLiteral("usb-mic-2"), QStringLiteral("USB Microphone")};

        // The flag picks the kind: true for a camera, false for a microphone. Arrival is reported
        // with state 1 for both, removal with 8 for the camera and 4 for the microphone.
        lister->plugInSimulated(true, camera);
        lister->plugInSimulated(false, microphone);
        QTRY_VERIFY(log.contains(QStringLiteral("camera usb-cam-2 3 1")));
        QTRY_VERIFY(log.contains(QStringLiteral("microphone usb-mic-2 1 1")));
        QVERIFY(engine.devices(LocalRtcEngine::DeviceKind::Camera).contains(camera));
        QVERIFY(engine.devices(LocalRtcEngine::DeviceKind::Microphone).contains(microphone));

        // Chosen, it sends the test picture.
        QCOMPARE(engine.selectDevice(LocalRtcEngine::DeviceKind::Camera, camera.id), int(ERR_OK));
        QVERIFY(lister->isPictureOnlyCamera(camera.id));
        engine.startPreview();
        engine.enableVideo();
        QTRY_VERIFY(!engine.localFrame().isNull());

        lister->unplugSimulated(true, camera.id);
        lister->unplugSimulated(false, microphone.id);
        QTRY_VERIFY(log.contains(QStringLiteral("camera usb-cam-2 3 8")));
        QTRY_VERIFY(log.contains(QStringLiteral("microphone usb-mic-2 1 4")));
        QVERIFY(!engine.devices(LocalRtcEngine::DeviceKind::Camera).contains(camera));
        QVERIFY(!engine.devices(LocalRtcEngine::DeviceKind::Microphone).contains(microphone));

        // Unplugging what is not there reports nothing.
        const int reported = log.events().size();
        lister->unplugSimulated(true, camera.id);
        TestSupport::expectNothingFor(50);
        // One line for plugging in and one for unplugging; the second unplug must not add a third.
        // The total is merely checked not to shrink, since the running engine may log other events
        // meanwhile.
        QCOMPARE(log.events().filter(QStringLiteral("usb-cam-2")).size(), 2);
        QVERIFY(log.events().size() >= reported);
    }

    void nothingIsReportedAfterRelease()
    {
        EventLog log;
        // Held by pointer so that the test can destroy it at a chosen point, with the log still
        // there to receive anything late.
        auto engine = std::make_unique<LocalRtcEngine>();
        engine->initialize(contextFor(&log));
        engine->addRemoteUser(1001);
        engine->joinChannel(nullptr, "70000", nullptr, 900000);
        // Called straight after the join, while its events may still be on their way. How many got
        // through does not matter, but the number has to be final when release() returns.
        engine->release();
        const int reported = log.events().size();
        QCOMPARE(engine->leaveChannel(), -ERR_NOT_INITIALIZED);
        // Raising events on a released engine has to be harmless and silent, not just calls that
        // return an error.
        engine->raiseError(1, QStringLiteral("late"));
        engine->raiseConnectionLost();
        TestSupport::expectNothingFor(100);
        QCOMPARE(log.events().size(), reported);
        // Destroying an engine that was already released has to work as well.
        engine.reset();
    }

    // Engines of one machine in one channel see each other's video, as
    // over the network; engines in another channel see nothing of it.
    void enginesInOneChannelSeeEachOther()
    {
        EventLog teacherLog;
        EventLog shareLog;
        EventLog otherLog;
        LocalRtcEngine teacher;
        LocalRtcEngine share;
        LocalRtcEngine other;
        // Spelling out the first pair fixes the element type for the braced ones after it. The
        // bindings are copies of pointers, so the calls reach the real engines.
        for (auto [engine, log] : {std::pair{&teacher, &teacherLog}, {&share, &shareLog}, {&other, &otherLog}}) {
            QCOMPARE(engine->initialize(contextFor(log)), int(ERR_OK));
            engine->enableVideo();
        }
        // The teacher joins before the share, so both directions are covered: one engine hears of
        // a newcomer, the other of a peer who was already there.
        QCOMPARE(teacher.joinChannel(nullptr, "busclass", nullptr, 900000), int(ERR_OK));
        QCOMPARE(other.joinChannel(nullptr, "anotherclass", nullptr, 900002), int(ERR_OK));
        QCOMPARE(share.joinChannel(nullptr, "busclass", nullptr, 900001), int(ERR_OK));
        QTRY_VERIFY(teacherLog.contains(QStringLiteral("user joined 900001")));
        QTRY_VERIFY(shareLog.contains(QStringLiteral("user joined 900000")));
        QTRY_VERIFY(teacherLog.contains(QStringLiteral("decoded 900001")));
        QTRY_VERIFY(!teacher.remoteFrame(900001).isNull());
        QCOMPARE(teacher.channelPeers(), QList<uid_t>{900001});
        // The frame is the sender's own picture.
        QTRY_COMPARE(teacher.remoteFrame(900001).size(), share.localFrame().size());

        QCOMPARE(share.leaveChannel(), int(ERR_OK));
        // Leaving of one's own accord gives reason 0, where the dropped user in the simulated test
        // gives 1.
        QTRY_VERIFY(teacherLog.contains(QStringLiteral("user offline 900001 0")));
        QVERIFY(teacher.remoteFrame(900001).isNull());
        QVERIFY(teacher.channelPeers().isEmpty());
        // Silence can only be shown by waiting. By then the other two have met and parted, so a
        // leak between channels would have had its chance to appear.
        TestSupport::expectNothingFor(300);
        QVERIFY(otherLog.events().filter(QStringLiteral("user joined")).isEmpty());
    }
};

// Creates a QApplication when Qt Widgets is in use, which the canvas test needs for its widgets.
QTEST_MAIN(TestLocalRtcEngine)
#include "tst_localrtcengine.moc"
