#pragma once

#include "irtcengine.h"
#include "rtcdevicelister.h"
#include "rtceventdispatcher.h"
#include "transcodingcomposer.h"
#include "videocanvasrenderer.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <memory>

namespace rtc {

class CameraVideoSource;
class LocalMediaBus;
class ScreenCaptureSource;

// The engine of this machine: no network. Joining succeeds at once, the
// local video comes from the chosen camera or, without one, from the test
// picture, and is drawn into the program's own windows. Other users of a
// channel exist only when simulated (addRemoteUser); they send test
// pictures. Publishing and the mixed picture are kept for the program to
// read back. Events are reported from a worker thread.
//
// All calls are made on the GUI thread.
class LocalRtcEngine
    : public QObject
    , public IRtcEngine
{
    Q_OBJECT

public:
    enum class DeviceKind { Microphone, Camera };

    // The camera index that tells the engine never to open a camera: a
    // client that only shares its screen.
    static constexpr int NoCameraIndex = 1024;

    explicit LocalRtcEngine(QObject *parent = nullptr);
    ~LocalRtcEngine() override;

    // IRtcEngine
    int initialize(const RtcEngineContext &context) override;
    void release() override;
    int setChannelProfile(int profile) override;
    int setClientRole(int role) override;
    int enableWebSdkInteroperability(bool enabled) override;
    int joinChannel(const char *token, const char *channelId, const char *info, uid_t uid) override;
    int leaveChannel() override;
    int enableVideo() override;
    int disableVideo() override;
    int enableAudio() override;
    int disableAudio() override;
    int startPreview() override;
    int stopPreview() override;
    int enableLocalAudio(bool enabled) override;
    int muteLocalAudioStream(bool mute) override;
    int enableAudioVolumeIndication(int interval, int smooth, bool reportVad) override;
    int enableLastmileTest() override;
    int disableLastmileTest() override;
    int setVideoEncoderConfiguration(const VideoEncoderConfiguration &config) override;
    int setVideoProfile(int profile, bool swapWidthAndHeight) override;
    int setupLocalVideo(const VideoCanvas &canvas) override;
    int setupRemoteVideo(const VideoCanvas &canvas) override;
    int setLocalVideoMirrorMode(int mirrorMode) override;
    int setLiveTranscoding(const LiveTranscoding &transcoding) override;
    int addPublishStreamUrl(const char *url, bool transcodingEnabled) override;
    int removePublishStreamUrl(const char *url) override;
    int startScreenCaptureByWindowId(view_t windowId, const Rectangle &regionRect,
                                     const ScreenCaptureParameters &captureParams) override;
    int startScreenCaptureByScreenRect(const Rectangle &screenRect, const Rectangle &regionRect,
                                       const ScreenCaptureParameters &captureParams) override;
    int stopScreenCapture() override;
    int queryInterface(int iid, void **inter) override;

    // Behind the parameter and device-manager interfaces.
    int applyParameters(const char *json);
    int setStringParameter(const char *key, const char *value);
    QList<RtcDevice> devices(DeviceKind kind) const;
    QString currentDevice(DeviceKind kind) const;
    int selectDevice(DeviceKind kind, const QString &id);
    RtcDeviceLister *deviceLister() { return &m_devices; }

    // What the engine holds now.
    bool isInitialized() const { return m_initialized && !m_released; }
    bool isReleased() const { return m_released; }
    bool isEventThreadRunning() const { return m_dispatcher.isRunning(); }
    bool isJoined() const { return m_joined; }
    QString channel() const { return m_channel; }
    uid_t localUid() const { return m_uid; }
    bool isPreviewing() const { return m_previewing; }
    bool isVideoEnabled() const { return m_videoEnabled; }
    bool isLocalAudioEnabled() const { return m_localAudioEnabled; }
    bool isLocalAudioMuted() const { return m_localAudioMuted; }
    bool isLocalVideoActive() const;
    bool isCapturing() const { return m_capture != nullptr; }
    bool isLastmileTestOn() const { return m_lastmileTimer.isActive(); }
    int volumeInterval() const { return m_volumeTimer.isActive() ? m_volumeTimer.interval() : 0; }
    VideoEncoderConfiguration encoderConfiguration() const { return m_encoder; }
    QVariantMap parameters() const { return m_parameters; }
    QString logFile() const { return m_logFile; }
    QStringList publishUrls() const { return m_publishUrls; }
    const TranscodingComposer &transcoding() const { return m_transcoding; }
    QImage localFrame() const { return m_localFrame; }
    QImage remoteFrame(uid_t uid) const { return m_remoteFrames.value(uid); }
    // The picture a published stream shows now.
    QImage composePublishedFrame() const;
    VideoCanvasRenderer *renderer() { return &m_renderer; }

    // Simulation, for tests and development runs. Remote users count as in
    // the channel whenever this engine is joined.
    void addRemoteUser(uid_t uid, bool audio = true, bool video = true);
    void removeRemoteUser(uid_t uid, int reason = USER_OFFLINE_QUIT);
    void setRemoteUserMuted(uid_t uid, bool audioMuted, bool videoMuted);
    QList<uid_t> remoteUsers() const { return m_remotes.keys(); }
    // The engines of this machine in the same channel (other programs: the
    // window-capture helper, a second client), seen through the frame bus.
    QList<uid_t> channelPeers() const { return m_busPeers.keys(); }
    // A remote canvas for an unknown user brings that user in (on from the
    // start when ORBEL_RTC_SIMULATE_REMOTE is 1).
    void setSimulateRemoteOnCanvas(bool on) { m_simulateRemoteOnCanvas = on; }
    // Joins are refused with `error` (reported by onError); 0 accepts them.
    void setJoinRefusal(int error) { m_joinRefusal = error; }
    void setLastmileQuality(int quality) { m_lastmileQuality = quality; }
    void raiseError(int code, const QString &message);
    void raiseConnectionLost();

private:
    struct RemoteUser
    {
        bool audio = true;
        bool video = true;
        bool audioMuted = false;
        bool videoMuted = false;
        bool decodedReported = false;
        bool renderedReported = false;
        bool audioReported = false;
    };

    bool ready() const { return m_initialized && !m_released; }
    void post(RtcEventDispatcher::Call call);
    void log(const QString &line) const;
    int elapsed() const;
    QSize encoderSize() const;
    void updateLocalVideo();
    void updateFrameTimer();
    bool wantsRealCamera() const;
    QImage produceLocalFrame();
    void onFrameTick();
    void tickRemote(uid_t uid, RemoteUser &user);
    void onVolumeTick();
    void onLastmileTick();
    void announceRemote(uid_t uid, const RemoteUser &user);
    void stopPublishing(const QString &url);
    int startCapture(view_t window, const Rectangle &screen, const Rectangle &region,
                     const ScreenCaptureParameters &parameters);
    void openBus();
    void closeBus();
    void onBusTick();

    struct BusPeer
    {
        quint64 sequence = 0;
        bool decodedReported = false;
        bool renderedReported = false;
    };

    RtcEventDispatcher m_dispatcher;
    VideoCanvasRenderer m_renderer;
    RtcDeviceLister m_devices;
    TranscodingComposer m_transcoding;
    std::unique_ptr<CameraVideoSource> m_camera;
    std::unique_ptr<ScreenCaptureSource> m_capture;
    QTimer m_frameTimer;
    QTimer m_volumeTimer;
    QTimer m_lastmileTimer;
    QElapsedTimer m_clock;
    QElapsedTimer m_channelClock;

    bool m_initialized = false;
    bool m_released = false;
    QByteArray m_appId;
    int m_channelProfile = CHANNEL_PROFILE_COMMUNICATION;
    int m_clientRole = CLIENT_ROLE_BROADCASTER;
    bool m_webInteroperability = false;

    bool m_joined = false;
    QString m_channel;
    uid_t m_uid = 0;

    bool m_videoEnabled = false;
    bool m_audioEnabled = true;
    bool m_localAudioEnabled = true;
    bool m_localAudioMuted = false;
    bool m_previewing = false;
    bool m_localVideoReported = false;
    uid_t m_localCanvasUid = 0;
    int m_mirrorMode = MIRROR_MODE_AUTO;
    VideoEncoderConfiguration m_encoder;
    QImage m_localFrame;

    QVariantMap m_parameters;
    bool m_muteMe = false;
    bool m_localSend = true;
    bool m_localRender = true;
    int m_cameraIndex = 0;
    QString m_logFile;
    QString m_currentCamera;
    QString m_currentMicrophone;

    QStringList m_publishUrls;
    QHash<uid_t, RemoteUser> m_remotes;
    std::unique_ptr<LocalMediaBus> m_bus;
    QHash<uid_t, BusPeer> m_busPeers;
    QTimer m_busTimer;
    int m_busTicks = 0;
    QHash<uid_t, QImage> m_remoteFrames;
    bool m_simulateRemoteOnCanvas = false;
    int m_joinRefusal = 0;
    int m_lastmileQuality = QUALITY_EXCELLENT;
};

} // namespace rtc
