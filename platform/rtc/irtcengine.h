#pragma once

#include "rtcbase.h"

#include <cstddef>

namespace rtc {

// A snapshot of the devices of one kind. Names and ids are NUL-terminated
// UTF-8 texts written into buffers of MAX_DEVICE_ID_LENGTH bytes.
class IDeviceCollection
{
public:
    enum { MAX_DEVICE_ID_LENGTH = 512 };

    virtual int getCount() = 0;
    virtual int getDevice(int index, char deviceName[MAX_DEVICE_ID_LENGTH], char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
    virtual void release() = 0;

protected:
    virtual ~IDeviceCollection() = default;
};

// The devices of one kind (microphones or cameras) and the one the engine uses.
class IDeviceManager
{
public:
    // A new snapshot, released by the caller; null when the devices cannot be listed.
    virtual IDeviceCollection *enumerateDevices() = 0;
    virtual int getDevice(char deviceId[IDeviceCollection::MAX_DEVICE_ID_LENGTH]) = 0;
    virtual int setDevice(const char *deviceId) = 0;
    virtual void release() = 0;

protected:
    virtual ~IDeviceManager() = default;
};

// Engine options given as JSON texts ({"key":value,...}) or one key at a time.
class IRtcEngineParameter
{
public:
    virtual int setParameters(const char *json) = 0;
    virtual int setString(const char *key, const char *value) = 0;
    // Turns a file path into the form the engine stores; writes at most
    // `size` bytes including the NUL into `out`.
    virtual int convertPath(const char *path, char *out, std::size_t size) = 0;
    virtual void release() = 0;

protected:
    virtual ~IRtcEngineParameter() = default;
};

// The real-time video engine: one per process, made by createRtcEngine().
// Every call is made from the thread that initialised the engine (the GUI
// thread) and answers 0 or a negative ErrorCode.
class IRtcEngine
{
public:
    virtual int initialize(const RtcEngineContext &context) = 0;
    // Stops the engine's threads and devices; no event comes after it.
    virtual void release() = 0;

    virtual int setChannelProfile(int profile) = 0;
    virtual int setClientRole(int role) = 0;
    virtual int enableWebSdkInteroperability(bool enabled) = 0;

    virtual int joinChannel(const char *token, const char *channelId, const char *info, uid_t uid) = 0;
    virtual int leaveChannel() = 0;

    virtual int enableVideo() = 0;
    virtual int disableVideo() = 0;
    virtual int enableAudio() = 0;
    virtual int disableAudio() = 0;
    virtual int startPreview() = 0;
    virtual int stopPreview() = 0;
    virtual int enableLocalAudio(bool enabled) = 0;
    virtual int muteLocalAudioStream(bool mute) = 0;
    virtual int enableAudioVolumeIndication(int interval, int smooth, bool reportVad) = 0;
    virtual int enableLastmileTest() = 0;
    virtual int disableLastmileTest() = 0;

    virtual int setVideoEncoderConfiguration(const VideoEncoderConfiguration &config) = 0;
    virtual int setVideoProfile(int profile, bool swapWidthAndHeight) = 0;
    virtual int setupLocalVideo(const VideoCanvas &canvas) = 0;
    virtual int setupRemoteVideo(const VideoCanvas &canvas) = 0;
    virtual int setLocalVideoMirrorMode(int mirrorMode) = 0;

    virtual int setLiveTranscoding(const LiveTranscoding &transcoding) = 0;
    virtual int addPublishStreamUrl(const char *url, bool transcodingEnabled) = 0;
    virtual int removePublishStreamUrl(const char *url) = 0;

    virtual int startScreenCaptureByWindowId(view_t windowId, const Rectangle &regionRect,
                                             const ScreenCaptureParameters &captureParams) = 0;
    virtual int startScreenCaptureByScreenRect(const Rectangle &screenRect, const Rectangle &regionRect,
                                               const ScreenCaptureParameters &captureParams) = 0;
    virtual int stopScreenCapture() = 0;

    // InterfaceId: an IDeviceManager for microphones or cameras, or the
    // IRtcEngineParameter; the caller releases what it gets.
    virtual int queryInterface(int iid, void **inter) = 0;

protected:
    virtual ~IRtcEngine() = default;
};

} // namespace rtc
