#pragma once

#include <QtGlobal>

// Types shared by the real-time video engine and the program. Plain data,
// passed by value or by const reference; nothing here owns memory except
// where said.
namespace rtc {

using uid_t = unsigned int; // the same type as the C library's uid_t on Linux
using view_t = quintptr;    // a native window id (an X window), 0 for none

// Every engine call answers 0 on success and a negative error code on failure.
enum ErrorCode {
    ERR_OK = 0,
    ERR_FAILED = 1,
    ERR_INVALID_ARGUMENT = 2,
    ERR_NOT_READY = 3,
    ERR_NOT_SUPPORTED = 4,
    ERR_REFUSED = 5,
    ERR_NOT_INITIALIZED = 7,
    ERR_JOIN_CHANNEL_REJECTED = 17,
    ERR_LEAVE_CHANNEL_REJECTED = 18,
};

enum ChannelProfile {
    CHANNEL_PROFILE_COMMUNICATION = 0,
    CHANNEL_PROFILE_LIVE_BROADCASTING = 1,
};

enum ClientRole {
    CLIENT_ROLE_BROADCASTER = 1,
    CLIENT_ROLE_AUDIENCE = 2,
};

enum RenderMode {
    RENDER_MODE_HIDDEN = 1, // fill the window, cropping the picture
    RENDER_MODE_FIT = 2,    // whole picture, bars where the shapes differ
};

enum MirrorMode {
    MIRROR_MODE_AUTO = 0,
    MIRROR_MODE_ENABLED = 1,
    MIRROR_MODE_DISABLED = 2,
};

enum InterfaceId {
    AGORA_IID_AUDIO_DEVICE_MANAGER = 1,
    AGORA_IID_VIDEO_DEVICE_MANAGER = 2,
    AGORA_IID_RTC_ENGINE_PARAMETER = 3,
};

enum MediaDeviceType {
    AUDIO_RECORDING_DEVICE = 1,
    VIDEO_CAPTURE_DEVICE = 3,
};

enum MediaDeviceState {
    MEDIA_DEVICE_STATE_ACTIVE = 1,
    MEDIA_DEVICE_STATE_NOT_PRESENT = 4,
    MEDIA_DEVICE_STATE_UNPLUGGED = 8,
};

enum UserOfflineReason {
    USER_OFFLINE_QUIT = 0,
    USER_OFFLINE_DROPPED = 1,
};

enum RtmpStreamState {
    RTMP_STREAM_STATE_IDLE = 0,
    RTMP_STREAM_STATE_CONNECTING = 1,
    RTMP_STREAM_STATE_RUNNING = 2,
    RTMP_STREAM_STATE_FAILURE = 4,
};

// Network quality as the last-mile probe reports it: 0 unknown, 1 excellent
// up to 6 down.
enum Quality {
    QUALITY_UNKNOWN = 0,
    QUALITY_EXCELLENT = 1,
    QUALITY_DOWN = 6,
};

// Where the engine renders one user's video.
struct VideoCanvas
{
    view_t view = 0;
    int renderMode = RENDER_MODE_HIDDEN;
    uid_t uid = 0;
    void *priv = nullptr;
};

// 0 sizes and rates mean "the engine's default".
struct VideoEncoderConfiguration
{
    int width = 640;
    int height = 480;
    int frameRate = 15;
    int minFrameRate = -1;
    int bitrate = 0;
    int minBitrate = -1;
    int orientationMode = 0;
    int degradationPreference = 0;
};

// One user's place in the mixed picture of a published stream.
struct TranscodingUser
{
    uid_t uid = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int zOrder = 0;
    double alpha = 1.0;
    int audioChannel = 0;
};

// The mixed picture and sound of a published stream. `transcodingUsers`
// points at `userCount` entries owned by the caller; the engine copies them.
struct LiveTranscoding
{
    int width = 360;
    int height = 640;
    int videoBitrate = 400;
    int videoFramerate = 15;
    bool lowLatency = false;
    int videoGop = 30;
    int videoCodecProfile = 100;
    unsigned int backgroundColor = 0x000000;
    unsigned int userCount = 0;
    const TranscodingUser *transcodingUsers = nullptr;
    const char *transcodingExtraInfo = nullptr;
    const char *metadata = nullptr;
    const char *watermark = nullptr;
    const char *backgroundImage = nullptr;
    int audioSampleRate = 48000;
    int audioBitrate = 48;
    int audioChannels = 1;
    int audioCodecProfile = 0;
};

struct AudioVolumeInfo
{
    uid_t uid = 0;
    unsigned int volume = 0; // 0..255
    unsigned int vad = 0;    // voice activity, 0 or 1
};

// What a session in a channel amounted to, reported when leaving it.
struct RtcStats
{
    unsigned int duration = 0; // seconds
    unsigned int txBytes = 0;
    unsigned int rxBytes = 0;
    unsigned int txKBitRate = 0;
    unsigned int rxKBitRate = 0;
    unsigned int userCount = 0;
};

struct LocalVideoStats
{
    int sentBitrate = 0;
    int sentFrameRate = 0;
};

struct RemoteVideoStats
{
    uid_t uid = 0;
    int delay = 0;
    int width = 0;
    int height = 0;
    int receivedBitrate = 0;
    int decoderOutputFrameRate = 0;
    int rendererOutputFrameRate = 0;
};

struct Rectangle
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ScreenCaptureParameters
{
    int width = 0;
    int height = 0;
    int frameRate = 5;
    int bitrate = 0;
    bool captureMouseCursor = true;
};

class IRtcEngineEventHandler;

struct RtcEngineContext
{
    IRtcEngineEventHandler *eventHandler = nullptr;
    const char *appId = nullptr;
    void *context = nullptr;
};

} // namespace rtc
