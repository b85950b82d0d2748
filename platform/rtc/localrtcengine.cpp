/*
 * Runs an RTC engine inside one program: calls record what is wanted in member state, and timers
 * turn that state into pictures and handler events. Calls that switch a video source on or off end
 * in updateLocalVideo(), which opens or closes the camera and sets the frame timer. A frame tick
 * makes the local picture, keeps it for composePublishedFrame(), offers it to the frame bus and
 * the local canvas, and then draws the simulated users; other programs' pictures arrive on the
 * separate bus timer. Both kinds of remote picture end up in m_remoteFrames, keyed by uid. Events
 * leave through post(), which lets them pass only between initialize() and release(), and
 * release() is final.
 */
#include "localrtcengine.h"

#include "cameravideosource.h"
#include "irtcengineeventhandler.h"
#include "localdevicemanager.h"
#include "localmediabus.h"
#include "localrtcparameters.h"
#include "screencapturesource.h"
#include "testpattern.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cmath>

namespace rtc {

namespace {

// Size of the simulated users' pictures. It does not follow the encoder configuration, which
// shapes only the local test picture.
const QSize RemotePictureSize(640, 360);
// How often the frame bus is read: the rate the helper captures at.
const int BusIntervalMs = 1000 / 15;
// Every this many reads, whether the channel's segment is still ours.
const int BusCheckTicks = 30;

} // namespace

// The timers are only wired here; each is started by the call that needs it. The environment
// switch is read once, so changing it later has no effect on this engine, but
// setSimulateRemoteOnCanvas() does.
LocalRtcEngine::LocalRtcEngine(QObject *parent)
    : QObject(parent)
    , m_simulateRemoteOnCanvas(qgetenv("ORBEL_RTC_SIMULATE_REMOTE") == "1")
{
    // Started once and not restarted on a join, so the test pictures and simulated volume levels
    // move on smoothly across channels. Time since the join is kept apart in m_channelClock.
    m_clock.start();
    connect(&m_frameTimer, &QTimer::timeout, this, &LocalRtcEngine::onFrameTick);
    connect(&m_volumeTimer, &QTimer::timeout, this, &LocalRtcEngine::onVolumeTick);
    connect(&m_lastmileTimer, &QTimer::timeout, this, &LocalRtcEngine::onLastmileTick);
    connect(&m_busTimer, &QTimer::timeout, this, &LocalRtcEngine::onBusTick);
    connect(&m_devices, &RtcDeviceLister::cameraStateChanged, this, [this](const QString &id, int state) {
        // The handler gets a bare char pointer on another thread, after this lambda has returned.
        // The closure therefore owns the bytes; capturing a pointer into a temporary would leave
        // it dangling. The same pattern is used for every string sent through post().
        const QByteArray deviceId = id.toUtf8();
        post([deviceId, state](IRtcEngineEventHandler &h) {
            h.onVideoDeviceStateChanged(deviceId.constData(), VIDEO_CAPTURE_DEVICE, state);
        });
    });
    connect(&m_devices, &RtcDeviceLister::microphoneStateChanged, this, [this](const QString &id, int state) {
        const QByteArray deviceId = id.toUtf8();
        post([deviceId, state](IRtcEngineEventHandler &h) {
            h.onAudioDeviceStateChanged(deviceId.constData(), AUDIO_RECORDING_DEVICE, state);
        });
    });
}

LocalRtcEngine::~LocalRtcEngine()
{
    // A second release() returns at once, so a program that has already released the engine can
    // still destroy it.
    release();
}

// A second call on a live engine swaps the app id and the handler but does not start the device
// watch again. After release() it fails for good, so a new engine object is needed.
int LocalRtcEngine::initialize(const RtcEngineContext &context)
{
    if (m_released)
        return -ERR_NOT_INITIALIZED;
    if (!context.appId || !*context.appId || !context.eventHandler)
        return -ERR_INVALID_ARGUMENT;
    m_appId = context.appId;
    m_dispatcher.setHandler(context.eventHandler);
    if (!m_initialized) {
        // Set before the watch starts, because post() drops events while ready() is false and a
        // device change reported during startWatching() would be lost.
        m_initialized = true;
        m_devices.startWatching();
    }
    log(QStringLiteral("initialized"));
    return ERR_OK;
}

// Stops the sources of events first and the dispatcher last. A joined channel is dropped without
// onLeaveChannel; a program that wants that event must call leaveChannel() first.
void LocalRtcEngine::release()
{
    if (m_released)
        return;
    // Raised before anything is torn down: from here ready() is false, so whatever the teardown
    // triggers can no longer post an event or restart the frame timer.
    m_released = true;
    m_frameTimer.stop();
    m_volumeTimer.stop();
    m_lastmileTimer.stop();
    m_devices.stopWatching();
    m_camera.reset();
    m_capture.reset();
    // Has to come before the renderer is cleared, as closeBus() still drops its peers' frames
    // there. It also stops the bus timer.
    closeBus();
    m_renderer.clear();
    m_dispatcher.stop();
    m_joined = false;
    log(QStringLiteral("released"));
}

int LocalRtcEngine::setChannelProfile(int profile)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    if (profile != CHANNEL_PROFILE_COMMUNICATION && profile != CHANNEL_PROFILE_LIVE_BROADCASTING)
        return -ERR_INVALID_ARGUMENT;
    m_channelProfile = profile;
    return ERR_OK;
}

int LocalRtcEngine::setClientRole(int role)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    if (role != CLIENT_ROLE_BROADCASTER && role != CLIENT_ROLE_AUDIENCE)
        return -ERR_INVALID_ARGUMENT;
    m_clientRole = role;
    return ERR_OK;
}

int LocalRtcEngine::enableWebSdkInteroperability(bool enabled)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    m_webInteroperability = enabled;
    return ERR_OK;
}

// Joining the current channel again succeeds and repeats onJoinChannelSuccess, but keeps the uid,
// the channel clock and the bus; a different uid passed then is ignored. Another channel is
// rejected until leaveChannel() has been called.
int LocalRtcEngine::joinChannel(const char *token, const char *channelId, const char *info, uid_t uid)
{
    Q_UNUSED(token)
    Q_UNUSED(info)
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    const QString channel = channelId ? QString::fromUtf8(channelId) : QString();
    if (channel.isEmpty())
        return -ERR_INVALID_ARGUMENT;
    if (m_joined && channel != m_channel)
        return -ERR_JOIN_CHANNEL_REJECTED;
    // The caller sees ERR_OK here and learns of the refusal through onError, so the return value
    // alone does not prove a join. The joined state is left as it was.
    if (m_joinRefusal) {
        // Refused by the far side: the call itself went out fine.
        log(QStringLiteral("join refused: %1").arg(channel));
        raiseError(m_joinRefusal, QStringLiteral("join channel rejected"));
        return ERR_OK;
    }
    const bool again = m_joined;
    if (!again) {
        // The order matters: openBus() reads m_channel and m_uid, and elapsed() gives 0 unless
        // m_joined is set and the channel clock runs.
        m_joined = true;
        m_channel = channel;
        // Uid 0 asks the engine to choose one: the clock's milliseconds are folded into the range
        // 100000 to 899999. At 1234567 ms the remainder is 434567, which gives uid 534567.
        m_uid = uid ? uid : uid_t(100000 + m_clock.elapsed() % 800000);
        m_channelClock.start();
        openBus();
    }
    log(QStringLiteral("joined %1 as %2").arg(m_channel).arg(m_uid));
    const QByteArray name = m_channel.toUtf8();
    const uid_t self = m_uid;
    const int took = elapsed();
    post([name, self, took](IRtcEngineEventHandler &h) { h.onJoinChannelSuccess(name.constData(), self, took); });
    // Simulated users may have been added before the join, so they are announced now, after the
    // join event has been posted. A repeated join skips this, or they would seem to join twice.
    if (!again) {
        for (auto it = m_remotes.begin(); it != m_remotes.end(); ++it)
            announceRemote(it.key(), it.value());
    }
    // Being joined is one of the conditions for local video, and the simulated users need the
    // frame timer, so both are worked out again.
    updateLocalVideo();
    return ERR_OK;
}

// Undoes a join in order: publishing ends first, then the channel itself. Leaving while not joined
// is a success without an event. Simulated users stay in m_remotes and are announced again at the
// next join.
int LocalRtcEngine::leaveChannel()
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    if (!m_joined)
        return ERR_OK;
    // A copy, because stopPublishing() removes entries from m_publishUrls while this loop runs.
    const QStringList urls = m_publishUrls;
    for (const QString &url : urls)
        stopPublishing(url);
    RtcStats stats;
    // Whole seconds, rounded down: 59999 ms is reported as 59. The user count is the simulated
    // users plus this one.
    stats.duration = unsigned(m_channelClock.elapsed() / 1000);
    stats.userCount = unsigned(m_remotes.size() + 1);
    m_joined = false;
    closeBus();
    for (auto it = m_remotes.begin(); it != m_remotes.end(); ++it) {
        // Cleared so that the next join reports each user's first picture and first sound afresh.
        it->decodedReported = it->renderedReported = it->audioReported = false;
        m_renderer.dropFrame(it.key());
    }
    m_remoteFrames.clear();
    log(QStringLiteral("left %1").arg(m_channel));
    post([stats](IRtcEngineEventHandler &h) { h.onLeaveChannel(stats); });
    // Without a preview the local video ends with the channel, so onVideoStopped can follow
    // onLeaveChannel. With a preview running the camera stays open.
    updateLocalVideo();
    return ERR_OK;
}

// Enabling video shows nothing by itself: pictures start once the engine is also previewing or
// joined, whichever order the calls come in.
int LocalRtcEngine::enableVideo()
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    m_videoEnabled = true;
    updateLocalVideo();
    return ERR_OK;
}

int LocalRtcEngine::disableVideo()
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    m_videoEnabled = false;
    updateLocalVideo();
    return ERR_OK;
}

int LocalRtcEngine::enableAudio()
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    m_audioEnabled = true;
    return ERR_OK;
}

int LocalRtcEngine::disableAudio()
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    m_audioEnabled = false;
    return ERR_OK;
}

int LocalRtcEngine::startPreview()
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    m_previewing = true;
    updateLocalVideo();
    return ERR_OK;
}

int LocalRtcEngine::stopPreview()
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    m_previewing = false;
    updateLocalVideo();
    return ERR_OK;
}

int LocalRtcEngine::enableLocalAudio(bool enabled)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    m_localAudioEnabled = enabled;
    return ERR_OK;
}

int LocalRtcEngine::muteLocalAudioStream(bool mute)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    m_localAudioMuted = mute;
    return ERR_OK;
}

int LocalRtcEngine::enableAudioVolumeIndication(int interval, int smooth, bool reportVad)
{
    Q_UNUSED(smooth)
    Q_UNUSED(reportVad)
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    // Zero or a negative interval turns the reports off. Small ones are raised to 10 ms, so 3
    // becomes 10, which keeps the timer from flooding the event thread.
    if (interval <= 0)
        m_volumeTimer.stop();
    else
        m_volumeTimer.start(qMax(interval, 10));
    return ERR_OK;
}

int LocalRtcEngine::enableLastmileTest()
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    // The first report comes soon, the next ones every two seconds.
    m_lastmileTimer.start(200);
    return ERR_OK;
}

int LocalRtcEngine::disableLastmileTest()
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    m_lastmileTimer.stop();
    return ERR_OK;
}

// Unusable values are replaced rather than refused. If either side is zero or negative both are
// reset, so 1280x0 becomes 640x480 and not 1280x480; a missing frame rate becomes 15.
int LocalRtcEngine::setVideoEncoderConfiguration(const VideoEncoderConfiguration &config)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    m_encoder = config;
    if (m_encoder.width <= 0 || m_encoder.height <= 0) {
        m_encoder.width = 640;
        m_encoder.height = 480;
    }
    if (m_encoder.frameRate <= 0)
        m_encoder.frameRate = 15;
    // Applies a new frame rate to a timer that is already running.
    updateFrameTimer();
    return ERR_OK;
}

// Profiles from 50 up give 1280x720, or 720x1280 when swapped; lower ones keep the default size of
// the configuration. The result replaces the whole encoder configuration, so a frame rate set
// earlier goes back to the default as well.
int LocalRtcEngine::setVideoProfile(int profile, bool swapWidthAndHeight)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    VideoEncoderConfiguration config;
    if (profile >= 50) {
        config.width = 1280;
        config.height = 720;
    }
    if (swapWidthAndHeight)
        std::swap(config.width, config.height);
    return setVideoEncoderConfiguration(config);
}

int LocalRtcEngine::setupLocalVideo(const VideoCanvas &canvas)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    // Kept for the label of the test picture, which has no channel uid to show before a join.
    m_localCanvasUid = canvas.uid;
    m_renderer.setCanvas(VideoCanvasRenderer::LocalStream, canvas.view, canvas.renderMode);
    return ERR_OK;
}

int LocalRtcEngine::setupRemoteVideo(const VideoCanvas &canvas)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    // Uid 0 cannot name a remote user: joinChannel() reads it as a request to choose one.
    if (canvas.uid == 0)
        return -ERR_INVALID_ARGUMENT;
    m_renderer.setCanvas(canvas.uid, canvas.view, canvas.renderMode);
    // Only a canvas with a view brings a user in; a null view passes to the renderer and adds
    // nobody. An already simulated user keeps the existing state.
    if (canvas.view && m_simulateRemoteOnCanvas && !m_remotes.contains(canvas.uid))
        addRemoteUser(canvas.uid);
    return ERR_OK;
}

int LocalRtcEngine::setLocalVideoMirrorMode(int mirrorMode)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    if (mirrorMode < MIRROR_MODE_AUTO || mirrorMode > MIRROR_MODE_DISABLED)
        return -ERR_INVALID_ARGUMENT;
    // Needs no update call, as produceLocalFrame() reads the mode for each camera picture.
    m_mirrorMode = mirrorMode;
    return ERR_OK;
}

int LocalRtcEngine::setLiveTranscoding(const LiveTranscoding &transcoding)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    // A positive count promises an array of users, so a null pointer is refused before the
    // composer is handed the layout. With a count of zero the pointer may be null.
    if (transcoding.userCount > 0 && !transcoding.transcodingUsers)
        return -ERR_INVALID_ARGUMENT;
    m_transcoding.setTranscoding(transcoding);
    log(QStringLiteral("transcoding %1x%2 with %3 users")
            .arg(transcoding.width)
            .arg(transcoding.height)
            .arg(transcoding.userCount));
    // The new layout is stored either way, but the event is sent only while something is being
    // published.
    if (!m_publishUrls.isEmpty())
        post([](IRtcEngineEventHandler &h) { h.onTranscodingUpdated(); });
    return ERR_OK;
}

// Publishing needs a joined channel. A URL that is already published is not listed twice, yet its
// events are sent again, so a repeated call still gets its answer.
int LocalRtcEngine::addPublishStreamUrl(const char *url, bool transcodingEnabled)
{
    Q_UNUSED(transcodingEnabled)
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    const QString text = url ? QString::fromUtf8(url) : QString();
    if (text.isEmpty())
        return -ERR_INVALID_ARGUMENT;
    if (!m_joined)
        return -ERR_NOT_READY;
    if (!m_publishUrls.contains(text))
        m_publishUrls.append(text);
    log(QStringLiteral("publishing to %1").arg(text));
    const QByteArray bytes = text.toUtf8();
    // One closure for the three events keeps them together and in order: connecting, running,
    // published.
    post([bytes](IRtcEngineEventHandler &h) {
        h.onRtmpStreamingStateChanged(bytes.constData(), RTMP_STREAM_STATE_CONNECTING, 0);
        h.onRtmpStreamingStateChanged(bytes.constData(), RTMP_STREAM_STATE_RUNNING, 0);
        h.onStreamPublished(bytes.constData(), 0);
    });
    return ERR_OK;
}

int LocalRtcEngine::removePublishStreamUrl(const char *url)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    const QString text = url ? QString::fromUtf8(url) : QString();
    if (text.isEmpty())
        return -ERR_INVALID_ARGUMENT;
    // An unknown URL is a success without events, so removing the same one twice does no harm.
    if (m_publishUrls.contains(text))
        stopPublishing(text);
    return ERR_OK;
}

int LocalRtcEngine::startScreenCaptureByWindowId(view_t windowId, const Rectangle &regionRect,
                                                 const ScreenCaptureParameters &captureParams)
{
    // The two public capture calls share startCapture(): a window capture passes a default screen
    // rectangle, a screen capture passes window 0.
    return startCapture(windowId, Rectangle(), regionRect, captureParams);
}

int LocalRtcEngine::startScreenCaptureByScreenRect(const Rectangle &screenRect, const Rectangle &regionRect,
                                                   const ScreenCaptureParameters &captureParams)
{
    return startCapture(0, screenRect, regionRect, captureParams);
}

int LocalRtcEngine::stopScreenCapture()
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    if (m_capture)
        log(QStringLiteral("screen capture stopped"));
    // Dropped before the update, because wantsRealCamera() says no while m_capture exists. With
    // local video still active, the camera can then open again within this same call.
    m_capture.reset();
    updateLocalVideo();
    return ERR_OK;
}

// Hands out a new object on each call and keeps no pointer to it here. The object is given this
// engine, so it must not be used after the engine is destroyed. The output is nulled first, so a
// failed call leaves no stale pointer behind.
int LocalRtcEngine::queryInterface(int iid, void **inter)
{
    if (!inter)
        return -ERR_INVALID_ARGUMENT;
    *inter = nullptr;
    // Tests only for release, not for ready(), so these interfaces can be fetched before
    // initialize().
    if (m_released)
        return -ERR_NOT_INITIALIZED;
    switch (iid) {
    // The cast to the interface matters: once stored as void*, the type is lost, and a caller
    // casting back to the interface needs exactly that base's address.
    case AGORA_IID_AUDIO_DEVICE_MANAGER:
        *inter = static_cast<IDeviceManager *>(new LocalDeviceManager(this, DeviceKind::Microphone));
        return ERR_OK;
    case AGORA_IID_VIDEO_DEVICE_MANAGER:
        *inter = static_cast<IDeviceManager *>(new LocalDeviceManager(this, DeviceKind::Camera));
        return ERR_OK;
    case AGORA_IID_RTC_ENGINE_PARAMETER:
        *inter = static_cast<IRtcEngineParameter *>(new LocalRtcParameters(this));
        return ERR_OK;
    default:
        return -ERR_INVALID_ARGUMENT;
    }
}

// Merges the object into the stored parameters, then derives the flags from the merged map.
// Turning che.video.local.send off in one call and setting rtc.video.mute_me in the next leaves
// sending off. Null, broken or non-object JSON changes nothing and is refused.
int LocalRtcEngine::applyParameters(const char *json)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json ? QByteArray(json) : QByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning() << "[LocalRtcEngine] parameters are no JSON object:" << json;
        return -ERR_INVALID_ARGUMENT;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        m_parameters.insert(it.key(), it.value().toVariant());
    m_muteMe = m_parameters.value(QStringLiteral("rtc.video.mute_me"), false).toBool();
    m_localSend = m_parameters.value(QStringLiteral("che.video.local.send"), true).toBool();
    m_localRender = m_parameters.value(QStringLiteral("che.video.local.render"), true).toBool();
    // Compared only with NoCameraIndex, which shuts the camera off. Which camera opens is decided
    // by currentDevice(), not by this number.
    m_cameraIndex = m_parameters.value(QStringLiteral("che.video.local.camera_index"), 0).toInt();
    // Looked up in this call's object rather than the merged map, so calls that leave the key out
    // do not touch the current log file.
    if (object.contains(QStringLiteral("rtc.log_file")))
        m_logFile = object.value(QStringLiteral("rtc.log_file")).toString();
    // With rendering off no new picture replaces the last one, so it has to be taken off the
    // canvas here.
    if (!m_localRender)
        m_renderer.dropFrame(VideoCanvasRenderer::LocalStream);
    updateLocalVideo();
    return ERR_OK;
}

// Stores the value as text. The log file takes effect at once; the video flags are derived from
// the map in applyParameters(), so they follow at its next successful call.
int LocalRtcEngine::setStringParameter(const char *key, const char *value)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    if (!key || !*key)
        return -ERR_INVALID_ARGUMENT;
    const QString name = QString::fromUtf8(key);
    const QString text = value ? QString::fromUtf8(value) : QString();
    m_parameters.insert(name, text);
    if (name == QLatin1String("rtc.log_file")) {
        m_logFile = text;
        log(QStringLiteral("log file set"));
    }
    return ERR_OK;
}

QList<RtcDevice> LocalRtcEngine::devices(DeviceKind kind) const
{
    return kind == DeviceKind::Camera ? m_devices.cameras() : m_devices.microphones();
}

// An explicit choice wins, even when that device is not in the list at the moment. Without one the
// first listed device is used, and an empty string means there is none.
QString LocalRtcEngine::currentDevice(DeviceKind kind) const
{
    const QString chosen = kind == DeviceKind::Camera ? m_currentCamera : m_currentMicrophone;
    if (!chosen.isEmpty())
        return chosen;
    const QList<RtcDevice> listed = devices(kind);
    return listed.isEmpty() ? QString() : listed.first().id;
}

int LocalRtcEngine::selectDevice(DeviceKind kind, const QString &id)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    // The probe has an empty name, so this lookup depends on how RtcDevice compares two devices; a
    // change to that comparison can break selection.
    if (!devices(kind).contains(RtcDevice{id, QString()}))
        return -ERR_INVALID_ARGUMENT;
    if (kind == DeviceKind::Microphone) {
        m_currentMicrophone = id;
        return ERR_OK;
    }
    m_currentCamera = id;
    // updateLocalVideo() leaves an open camera alone, so without this reset the old device would
    // go on delivering.
    m_camera.reset(); // reopened with the new choice on the next update
    // Makes the new camera's first picture count as a first one, with onCameraReady and
    // onFirstLocalVideoFrame sent again.
    m_localVideoReported = false;
    updateLocalVideo();
    return ERR_OK;
}

bool LocalRtcEngine::isLocalVideoActive() const
{
    return ready() && m_videoEnabled && (m_previewing || m_joined);
}

// The composer asks for each user's picture by uid. The local frame is stored even while sending
// is off, so that switch has to be tested here again. Users without a picture yield a null image.
QImage LocalRtcEngine::composePublishedFrame() const
{
    const bool sending = m_localSend && !m_muteMe;
    return m_transcoding.compose([this, sending](uid_t uid) {
        if (m_joined && uid == m_uid)
            return sending ? m_localFrame : QImage();
        return m_remoteFrames.value(uid);
    });
}

// May be called before joining; joinChannel() announces the user later. Uid 0 and users already
// present are ignored, which keeps their mute and report flags.
void LocalRtcEngine::addRemoteUser(uid_t uid, bool audio, bool video)
{
    if (m_remotes.contains(uid) || uid == 0)
        return;
    RemoteUser user;
    user.audio = audio;
    user.video = video;
    m_remotes.insert(uid, user);
    log(QStringLiteral("simulated user %1 added").arg(uid));
    if (m_joined)
        announceRemote(uid, user);
    // Simulated users need the frame timer even when this engine shows no local video.
    updateFrameTimer();
}

void LocalRtcEngine::removeRemoteUser(uid_t uid, int reason)
{
    if (!m_remotes.remove(uid))
        return;
    m_remoteFrames.remove(uid);
    m_renderer.dropFrame(uid);
    if (m_joined)
        post([uid, reason](IRtcEngineEventHandler &h) { h.onUserOffline(uid, reason); });
}

void LocalRtcEngine::setRemoteUserMuted(uid_t uid, bool audioMuted, bool videoMuted)
{
    auto it = m_remotes.find(uid);
    if (it == m_remotes.end())
        return;
    // Compared before the new values are stored, as only a real change is reported. While not
    // joined the flags are just kept, and announceRemote() passes them on at the join.
    const bool audioChanged = it->audioMuted != audioMuted;
    const bool videoChanged = it->videoMuted != videoMuted;
    it->audioMuted = audioMuted;
    it->videoMuted = videoMuted;
    if (videoMuted) {
        // Otherwise the last picture would stand still on the canvas and in the mixed picture.
        // After unmuting, the next frame tick supplies a new one.
        m_remoteFrames.remove(uid);
        m_renderer.dropFrame(uid);
    }
    if (!m_joined)
        return;
    if (audioChanged)
        post([uid, audioMuted](IRtcEngineEventHandler &h) { h.onUserMuteAudio(uid, audioMuted); });
    if (videoChanged)
        post([uid, videoMuted](IRtcEngineEventHandler &h) { h.onUserMuteVideo(uid, videoMuted); });
}

void LocalRtcEngine::raiseError(int code, const QString &message)
{
    const QByteArray text = message.toUtf8();
    log(QStringLiteral("error %1: %2").arg(code).arg(message));
    // An empty message reaches the handler as a null pointer, not as an empty string.
    post([code, text](IRtcEngineEventHandler &h) { h.onError(code, text.isEmpty() ? nullptr : text.constData()); });
}

// Only reports the loss: the engine stays joined and its timers go on.
void LocalRtcEngine::raiseConnectionLost()
{
    post([](IRtcEngineEventHandler &h) { h.onConnectionLost(); });
}

// The closure runs on the event thread, so it must carry copies of what it needs and not read
// members, which belong to the GUI thread.
void LocalRtcEngine::post(RtcEventDispatcher::Call call)
{
    if (ready())
        m_dispatcher.post(std::move(call));
}

void LocalRtcEngine::log(const QString &line) const
{
    qDebug().noquote() << "[LocalRtcEngine]" << line;
    if (m_logFile.isEmpty())
        return;
    // Opened and closed for each line, so a changed path applies to the next line at once. If the
    // file cannot be opened, the line still appears in the debug output.
    QFile file(m_logFile);
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream(&file) << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << ' ' << line << '\n';
    }
}

// Milliseconds since the join, or 0 outside a channel. Callers take the value before posting, so
// it tells when something happened, not when the handler heard of it.
int LocalRtcEngine::elapsed() const
{
    return m_joined ? int(m_channelClock.elapsed()) : 0;
}

QSize LocalRtcEngine::encoderSize() const
{
    return QSize(m_encoder.width, m_encoder.height);
}

// Brings the camera, the local picture and the frame timer in line with the current state. It can
// be called repeatedly: an open camera is kept. Any new condition for local video must lead here,
// or the camera stays in its old state.
void LocalRtcEngine::updateLocalVideo()
{
    const bool active = isLocalVideoActive();
    if (wantsRealCamera()) {
        if (!m_camera) {
            m_camera = std::make_unique<CameraVideoSource>();
            m_camera->start(currentDevice(DeviceKind::Camera));
        }
    } else {
        m_camera.reset();
    }
    // Sent only if a first frame was reported before, so onVideoStopped never comes without a
    // start. Clearing the frame keeps an old picture out of the mixed one.
    if (!active && m_localVideoReported) {
        m_localVideoReported = false;
        m_localFrame = QImage();
        m_renderer.dropFrame(VideoCanvasRenderer::LocalStream);
        post([](IRtcEngineEventHandler &h) { h.onVideoStopped(); });
    }
    updateFrameTimer();
}

void LocalRtcEngine::updateFrameTimer()
{
    const bool run = isLocalVideoActive() || (ready() && m_joined && !m_remotes.isEmpty());
    if (!run) {
        m_frameTimer.stop();
        return;
    }
    // Rates are held between 1 and 60: 15 gives 66 ms, 24 gives 41 ms, and 120 counts as 60 and
    // gives 16 ms. The bound also rules out a division by zero.
    const int interval = 1000 / qBound(1, m_encoder.frameRate, 60);
    // Starting a running timer begins its wait anew, so frequent updates could hold back the next
    // frame; it is restarted only for a different interval.
    if (!m_frameTimer.isActive() || m_frameTimer.interval() != interval)
        m_frameTimer.start(interval);
}

// A screen capture takes the place of the camera. A device that the lister marks as picture-only
// is not opened; produceLocalFrame() then falls through to the test picture.
bool LocalRtcEngine::wantsRealCamera() const
{
    if (!isLocalVideoActive() || m_capture || m_cameraIndex == NoCameraIndex)
        return false;
    const QString camera = currentDevice(DeviceKind::Camera);
    return !camera.isEmpty() && !m_devices.isPictureOnlyCamera(camera);
}

// Picks the source in order of precedence: screen capture, nothing at all for NoCameraIndex, a
// working camera, and finally the test picture, which also stands in for a camera that has failed.
QImage LocalRtcEngine::produceLocalFrame()
{
    if (m_capture)
        return m_capture->grab();
    if (m_cameraIndex == NoCameraIndex)
        return QImage();
    if (m_camera && !m_camera->hasFailed()) {
        QImage frame = m_camera->latestFrame();
        // A camera is shown as a mirror unless told otherwise.
        if (!frame.isNull() && m_mirrorMode != MIRROR_MODE_DISABLED)
            frame = frame.mirrored(true, false);
        return frame; // null while the camera starts
    }
    const uid_t uid = m_joined ? m_uid : m_localCanvasUid;
    const QString label = uid ? QStringLiteral("uid %1").arg(uid) : QStringLiteral("local preview");
    return TestPattern::render(encoderSize(), label, m_clock.elapsed(), uid);
}

// A null picture, as from a camera still starting, is skipped: the last good frame stays and no
// first-frame event is sent.
void LocalRtcEngine::onFrameTick()
{
    if (isLocalVideoActive()) {
        const QImage frame = produceLocalFrame();
        if (!frame.isNull()) {
            m_localFrame = frame;
            // Sending and drawing are separate switches: a muted user still sees the own picture,
            // and a hidden one can still be sent.
            if (m_bus && m_joined && m_localSend && !m_muteMe)
                m_bus->publish(frame);
            if (m_localRender)
                m_renderer.setFrame(VideoCanvasRenderer::LocalStream, frame);
            if (!m_localVideoReported) {
                m_localVideoReported = true;
                const int width = frame.width();
                const int height = frame.height();
                const int took = elapsed();
                post([width, height, took](IRtcEngineEventHandler &h) {
                    h.onCameraReady();
                    h.onFirstLocalVideoFrame(width, height, took);
                });
            }
        }
    }
    if (!m_joined)
        return;
    for (auto it = m_remotes.begin(); it != m_remotes.end(); ++it)
        tickRemote(it.key(), it.value());
}

// Draws one simulated user's picture for this tick and reports each first event once. The picture
// is made even without a canvas, since remoteFrame() and the mixed picture read it too.
void LocalRtcEngine::tickRemote(uid_t uid, RemoteUser &user)
{
    const int took = elapsed();
    if (user.video && !user.videoMuted) {
        const QImage frame = TestPattern::render(RemotePictureSize, QStringLiteral("uid %1").arg(uid),
                                                 m_clock.elapsed(), uid);
        m_remoteFrames.insert(uid, frame);
        m_renderer.setFrame(uid, frame);
        const int width = frame.width();
        const int height = frame.height();
        if (!user.decodedReported) {
            user.decodedReported = true;
            post([uid, width, height, took](IRtcEngineEventHandler &h) {
                h.onFirstRemoteVideoDecoded(uid, width, height, took);
            });
        }
        // The canvas may be set long after the first picture, so this is tested on every tick
        // until it exists; decoded and rendered can be reported far apart.
        if (!user.renderedReported && m_renderer.canvasWidget(uid)) {
            user.renderedReported = true;
            post([uid, width, height, took](IRtcEngineEventHandler &h) {
                h.onFirstRemoteVideoFrame(uid, width, height, took);
            });
        }
    }
    if (user.audio && !user.audioMuted && !user.audioReported) {
        user.audioReported = true;
        post([uid, took](IRtcEngineEventHandler &h) { h.onFirstRemoteAudioFrame(uid, took); });
    }
}

void LocalRtcEngine::onVolumeTick()
{
    if (!m_joined)
        return;
    // No sound is captured here: the local level is silence; simulated
    // users who talk swing gently so a level display has something to show.
    QVector<AudioVolumeInfo> speakers;
    // The entry with uid 0 stands for the local user and is sent even when nobody else talks, so
    // the list is never empty.
    speakers.append(AudioVolumeInfo{0, 0, 0});
    for (auto it = m_remotes.cbegin(); it != m_remotes.cend(); ++it) {
        if (!it->audio || it->audioMuted)
            continue;
        // One swing lasts 4 seconds, and adding the uid shifts users against each other. Levels
        // stay between 20 and 220, so the unsigned conversion is sound. User 1 at clock 0 gets 120
        // + 100 * sin(1), cut to 204.
        const double phase = double(m_clock.elapsed() % 4000) / 4000.0 * 2.0 * M_PI + it.key();
        speakers.append(AudioVolumeInfo{it.key(), unsigned(120 + 100 * std::sin(phase)), 1});
    }
    // The total is the loudest single level, not a sum: 50 and 204 give 204.
    unsigned total = 0;
    for (const AudioVolumeInfo &speaker : qAsConst(speakers))
        total = qMax(total, speaker.volume);
    // The closure owns the list, so the pointer the handler receives is good only during that
    // call.
    post([speakers, total](IRtcEngineEventHandler &h) {
        h.onAudioVolumeIndication(speakers.constData(), unsigned(speakers.size()), int(total));
    });
}

void LocalRtcEngine::onLastmileTick()
{
    // The timer starts at 200 ms for a quick first report and changes here to its steady pace.
    // Enabling the test again brings back the short first wait.
    if (m_lastmileTimer.interval() != 2000)
        m_lastmileTimer.setInterval(2000);
    const int quality = m_lastmileQuality;
    post([quality](IRtcEngineEventHandler &h) { h.onLastmileQuality(quality); });
}

void LocalRtcEngine::announceRemote(uid_t uid, const RemoteUser &user)
{
    const int took = elapsed();
    const bool audioMuted = user.audioMuted;
    const bool videoMuted = user.videoMuted;
    // One closure, so the join comes before the mute states. Users are taken as unmuted, and only
    // a mute that is on is reported.
    post([uid, took, audioMuted, videoMuted](IRtcEngineEventHandler &h) {
        h.onUserJoined(uid, took);
        if (audioMuted)
            h.onUserMuteAudio(uid, true);
        if (videoMuted)
            h.onUserMuteVideo(uid, true);
    });
}

// The URL is still used after its removal from the list, so callers must not pass a reference into
// m_publishUrls itself.
void LocalRtcEngine::stopPublishing(const QString &url)
{
    m_publishUrls.removeAll(url);
    log(QStringLiteral("publishing to %1 ended").arg(url));
    const QByteArray bytes = url.toUtf8();
    post([bytes](IRtcEngineEventHandler &h) {
        h.onRtmpStreamingStateChanged(bytes.constData(), RTMP_STREAM_STATE_IDLE, 0);
        h.onStreamUnpublished(bytes.constData());
    });
}

// A zero size or frame rate is accepted, a negative one refused. A new capture replaces a running
// one. Its pictures are taken only while local video is active, so video must also be enabled and
// a preview or channel running.
int LocalRtcEngine::startCapture(view_t window, const Rectangle &screen, const Rectangle &region,
                                 const ScreenCaptureParameters &parameters)
{
    if (!ready())
        return -ERR_NOT_INITIALIZED;
    if (region.width < 0 || region.height < 0 || parameters.frameRate < 0)
        return -ERR_INVALID_ARGUMENT;
    m_capture = std::make_unique<ScreenCaptureSource>(window, screen, region, parameters);
    log(QStringLiteral("screen capture of window %1 started").arg(window, 0, 16));
    updateLocalVideo();
    return ERR_OK;
}

// A failure here does not fail the join. m_bus stays null and the timer stopped, so the engine
// goes on with simulated users only.
void LocalRtcEngine::openBus()
{
    closeBus();
    m_bus = std::make_unique<LocalMediaBus>(m_channel);
    if (!m_bus->join(m_uid)) {
        log(QStringLiteral("no frame bus for %1: other programs' video is not seen").arg(m_channel));
        m_bus.reset();
        return;
    }
    m_busTicks = 0;
    m_busTimer.start(BusIntervalMs);
}

// Forgets the peers without sending onUserOffline, as it runs when this engine leaves or restarts
// the bus, not when they go. Their pictures are dropped so none stays on a canvas.
void LocalRtcEngine::closeBus()
{
    m_busTimer.stop();
    m_bus.reset();
    for (auto it = m_busPeers.cbegin(); it != m_busPeers.cend(); ++it) {
        m_remoteFrames.remove(it.key());
        m_renderer.dropFrame(it.key());
    }
    m_busPeers.clear();
}

void LocalRtcEngine::onBusTick()
{
    if (!m_bus || !m_joined)
        return;
    // 30 reads at 66 ms make this check run about every two seconds. m_busPeers is kept across the
    // change of segment, so users still present in the new one are not announced again.
    if (++m_busTicks % BusCheckTicks == 0 && !m_bus->isCurrent()) {
        // Taken for gone while busy, the segment was removed: join a new one.
        m_bus = std::make_unique<LocalMediaBus>(m_channel);
        if (!m_bus->join(m_uid)) {
            // With no bus, later ticks return at the top, until the next join opens one again.
            m_bus.reset();
            return;
        }
    }
    // Sent on every read, whether or not a picture goes out: a program that falls silent can be
    // taken for gone.
    m_bus->heartbeat();
    const QList<uid_t> live = m_bus->peers();
    const int took = elapsed();
    for (auto it = m_busPeers.begin(); it != m_busPeers.end();) {
        if (live.contains(it.key())) {
            ++it;
            continue;
        }
        // Copied before the erase, which ends the life of the entry the iterator points to. The
        // erase returns the next entry, so this path does not advance the iterator itself.
        const uid_t uid = it.key();
        it = m_busPeers.erase(it);
        m_remoteFrames.remove(uid);
        m_renderer.dropFrame(uid);
        log(QStringLiteral("user %1 left the channel").arg(uid));
        post([uid](IRtcEngineEventHandler &h) { h.onUserOffline(uid, USER_OFFLINE_QUIT); });
    }
    for (uid_t uid : live) {
        // The own uid is no remote user, and a simulated user with the same uid takes precedence:
        // its pictures come from tickRemote().
        if (uid == m_uid || m_remotes.contains(uid))
            continue;
        if (!m_busPeers.contains(uid)) {
            m_busPeers.insert(uid, BusPeer());
            log(QStringLiteral("user %1 joined the channel").arg(uid));
            post([uid, took](IRtcEngineEventHandler &h) { h.onUserJoined(uid, took); });
        }
        BusPeer &peer = m_busPeers[uid];
        QImage frame;
        // No picture this time leaves the last one on show. The sequence is handed over by address
        // and kept with the peer from one tick to the next.
        if (!m_bus->readFrame(uid, &frame, &peer.sequence))
            continue;
        m_remoteFrames.insert(uid, frame);
        m_renderer.setFrame(uid, frame);
        const int width = frame.width();
        const int height = frame.height();
        // The flags live in the peer's entry, so a user who leaves and comes back has both
        // first-frame events reported again.
        if (!peer.decodedReported) {
            peer.decodedReported = true;
            post([uid, width, height, took](IRtcEngineEventHandler &h) {
                h.onFirstRemoteVideoDecoded(uid, width, height, took);
            });
        }
        if (!peer.renderedReported && m_renderer.canvasWidget(uid)) {
            peer.renderedReported = true;
            post([uid, width, height, took](IRtcEngineEventHandler &h) {
                h.onFirstRemoteVideoFrame(uid, width, height, took);
            });
        }
    }
}

} // namespace rtc
