#pragma once

#include "irtcengine.h"
#include "irtcengineeventhandler.h"
#include "rtcdevicelister.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>

namespace rtc {

// An engine for unit tests: records every call with its arguments, in
// order, as text such as `joinChannel(null, "70000", null, 900000)`, answers
// what the test asks it to, and lets the test fire any event on the handler
// the program installed.
//
// Calls on the interfaces it hands out are recorded with a prefix:
// "parameter.", "audioDevices.", "videoDevices.", "collection.".
class RecordingRtcEngine : public IRtcEngine
{
public:
    RecordingRtcEngine();
    ~RecordingRtcEngine();

    QStringList calls() const { return m_calls; }
    // Only the calls' names, for tests that do not care about arguments.
    QStringList callNames() const;
    void clearCalls() { m_calls.clear(); }

    // What the named call (e.g. "joinChannel", "parameter.setParameters") answers; 0 when not set.
    void setResult(const QString &call, int result) { m_results.insert(call, result); }
    // queryInterface answers -7 and hands out nothing for a withheld interface.
    void setInterfaceAvailable(int iid, bool available);
    void setDevices(bool cameras, const QList<RtcDevice> &devices);
    // What the device managers' getDevice report; set by their setDevice too.
    QByteArray currentDevice(bool camera) const { return m_current.value(camera); }

    IRtcEngineEventHandler *handler() const { return m_handler; }
    // Calls the handler from a thread of its own and waits for it, as the
    // engine's threads would; nothing happens without a handler.
    void fire(const std::function<void(IRtcEngineEventHandler &)> &event);

    // Deep copy of the last transcoding record given.
    LiveTranscoding lastTranscoding() const { return m_transcoding; }
    QVector<TranscodingUser> lastTranscodingUsers() const { return m_transcodingUsers; }

    // Formatting shared with the tests.
    static QString text(const char *value);
    static QString canvas(const VideoCanvas &canvas);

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

    // Used by the interfaces it hands out.
    int record(const QString &name, const QStringList &arguments = {});
    QList<RtcDevice> devices(bool cameras) const { return cameras ? m_cameras : m_microphones; }
    void setCurrentDevice(bool camera, const QByteArray &id) { m_current.insert(camera, id); }

private:
    QStringList m_calls;
    QHash<QString, int> m_results;
    QSet<int> m_withheld;
    QList<RtcDevice> m_cameras;
    QList<RtcDevice> m_microphones;
    QHash<bool, QByteArray> m_current;
    IRtcEngineEventHandler *m_handler = nullptr;
    LiveTranscoding m_transcoding;
    QVector<TranscodingUser> m_transcodingUsers;
};

} // namespace rtc
