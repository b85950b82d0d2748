#pragma once

#include "rtcbase.h"

namespace rtc {

// What the engine reports. Every method is called on one of the engine's own
// threads, never on the thread that made the engine calls, and never after
// the engine was released. Texts are valid only during the call.
class IRtcEngineEventHandler
{
public:
    virtual ~IRtcEngineEventHandler() = default;

    // The empty defaults stay one a line, so that the interface reads as a list.
    // clang-format off
    virtual void onError(int err, const char *msg) { Q_UNUSED(err) Q_UNUSED(msg) }
    virtual void onJoinChannelSuccess(const char *channel, uid_t uid, int elapsed)
    { Q_UNUSED(channel) Q_UNUSED(uid) Q_UNUSED(elapsed) }
    virtual void onRejoinChannelSuccess(const char *channel, uid_t uid, int elapsed)
    { Q_UNUSED(channel) Q_UNUSED(uid) Q_UNUSED(elapsed) }
    virtual void onLeaveChannel(const RtcStats &stats) { Q_UNUSED(stats) }
    virtual void onUserJoined(uid_t uid, int elapsed) { Q_UNUSED(uid) Q_UNUSED(elapsed) }
    virtual void onUserOffline(uid_t uid, int reason) { Q_UNUSED(uid) Q_UNUSED(reason) }
    virtual void onLastmileQuality(int quality) { Q_UNUSED(quality) }
    virtual void onConnectionLost() {}
    virtual void onAudioQuality(uid_t uid, int quality, unsigned short delay, unsigned short lost)
    { Q_UNUSED(uid) Q_UNUSED(quality) Q_UNUSED(delay) Q_UNUSED(lost) }
    virtual void onLocalVideoStats(const LocalVideoStats &stats) { Q_UNUSED(stats) }
    virtual void onRemoteVideoStats(const RemoteVideoStats &stats) { Q_UNUSED(stats) }
    virtual void onAudioVolumeIndication(const AudioVolumeInfo *speakers, unsigned int speakerNumber,
                                         int totalVolume)
    { Q_UNUSED(speakers) Q_UNUSED(speakerNumber) Q_UNUSED(totalVolume) }
    virtual void onVideoStopped() {}
    virtual void onFirstLocalVideoFrame(int width, int height, int elapsed)
    { Q_UNUSED(width) Q_UNUSED(height) Q_UNUSED(elapsed) }
    virtual void onFirstRemoteVideoDecoded(uid_t uid, int width, int height, int elapsed)
    { Q_UNUSED(uid) Q_UNUSED(width) Q_UNUSED(height) Q_UNUSED(elapsed) }
    virtual void onFirstRemoteVideoFrame(uid_t uid, int width, int height, int elapsed)
    { Q_UNUSED(uid) Q_UNUSED(width) Q_UNUSED(height) Q_UNUSED(elapsed) }
    virtual void onUserMuteAudio(uid_t uid, bool muted) { Q_UNUSED(uid) Q_UNUSED(muted) }
    virtual void onUserMuteVideo(uid_t uid, bool muted) { Q_UNUSED(uid) Q_UNUSED(muted) }
    virtual void onAudioDeviceStateChanged(const char *deviceId, int deviceType, int deviceState)
    { Q_UNUSED(deviceId) Q_UNUSED(deviceType) Q_UNUSED(deviceState) }
    virtual void onCameraReady() {}
    virtual void onVideoDeviceStateChanged(const char *deviceId, int deviceType, int deviceState)
    { Q_UNUSED(deviceId) Q_UNUSED(deviceType) Q_UNUSED(deviceState) }
    virtual void onFirstRemoteAudioFrame(uid_t uid, int elapsed) { Q_UNUSED(uid) Q_UNUSED(elapsed) }
    virtual void onRtmpStreamingStateChanged(const char *url, int state, int errCode)
    { Q_UNUSED(url) Q_UNUSED(state) Q_UNUSED(errCode) }
    virtual void onStreamPublished(const char *url, int error) { Q_UNUSED(url) Q_UNUSED(error) }
    virtual void onStreamUnpublished(const char *url) { Q_UNUSED(url) }
    virtual void onTranscodingUpdated() {}
    // clang-format on
};

} // namespace rtc
