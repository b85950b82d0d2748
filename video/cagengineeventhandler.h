#pragma once

#include "agoraengineevent.h"

#include "platform/rtc/irtcengineeventhandler.h"

#include <QMutex>

class QObject;

// Moves the engine's events, reported on its own threads, to the GUI
// thread: each callback copies its arguments into a record and posts it to
// the receiver as an AgoraEngineEvent. Without a receiver events are dropped.
//
// One object per process (instance()), alive as long as the program.
class CAGEngineEventHandler : public rtc::IRtcEngineEventHandler
{
public:
    static CAGEngineEventHandler *instance();

    CAGEngineEventHandler();

    // The receiver must live in the GUI thread and call detachReceiver()
    // before it goes away.
    void setReceiver(QObject *receiver);
    QObject *receiver() const;
    // Clears the receiver if it is `receiver`; after it returns no event is
    // posted to that object any more.
    void detachReceiver(QObject *receiver);

    void onError(int err, const char *msg) override;
    void onJoinChannelSuccess(const char *channel, rtc::uid_t uid, int elapsed) override;
    void onRejoinChannelSuccess(const char *channel, rtc::uid_t uid, int elapsed) override;
    void onLeaveChannel(const rtc::RtcStats &stats) override;
    void onUserJoined(rtc::uid_t uid, int elapsed) override;
    void onUserOffline(rtc::uid_t uid, int reason) override;
    void onLastmileQuality(int quality) override;
    void onConnectionLost() override;
    void onAudioQuality(rtc::uid_t uid, int quality, unsigned short delay, unsigned short lost) override;
    void onLocalVideoStats(const rtc::LocalVideoStats &stats) override;
    void onRemoteVideoStats(const rtc::RemoteVideoStats &stats) override;
    void onAudioVolumeIndication(const rtc::AudioVolumeInfo *speakers, unsigned int speakerNumber,
                                 int totalVolume) override;
    void onVideoStopped() override;
    void onFirstLocalVideoFrame(int width, int height, int elapsed) override;
    void onFirstRemoteVideoDecoded(rtc::uid_t uid, int width, int height, int elapsed) override;
    void onFirstRemoteVideoFrame(rtc::uid_t uid, int width, int height, int elapsed) override;
    void onUserMuteAudio(rtc::uid_t uid, bool muted) override;
    void onUserMuteVideo(rtc::uid_t uid, bool muted) override;
    void onAudioDeviceStateChanged(const char *deviceId, int deviceType, int deviceState) override;
    void onCameraReady() override;
    void onVideoDeviceStateChanged(const char *deviceId, int deviceType, int deviceState) override;
    void onFirstRemoteAudioFrame(rtc::uid_t uid, int elapsed) override;
    void onRtmpStreamingStateChanged(const char *url, int state, int errCode) override;
    void onStreamPublished(const char *url, int error) override;
    void onStreamUnpublished(const char *url) override;
    void onTranscodingUpdated() override;

private:
    void post(int eventId, std::unique_ptr<EngineEventRecord> record = nullptr);
    template<typename Record, typename Fill>
    void postRecord(int eventId, Fill fill);
    void postJoin(int eventId, const char *channel, rtc::uid_t uid, int elapsed);
    void postRemoteFrame(int eventId, rtc::uid_t uid, int width, int height, int elapsed);
    void postUserElapsed(int eventId, rtc::uid_t uid, int elapsed);
    void postUserMute(int eventId, rtc::uid_t uid, bool muted);
    void postDeviceState(int eventId, const char *deviceId, int deviceType, int deviceState);

    mutable QMutex m_mutex;
    QObject *m_receiver = nullptr;
};
