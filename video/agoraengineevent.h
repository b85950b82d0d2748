#pragma once

#include "platform/rtc/rtcbase.h"

#include <QByteArray>
#include <QEvent>
#include <QMetaType>
#include <QVector>

#include <memory>

// The copy of one engine event's arguments, made on the engine's thread and
// owned by the event that carries it to the GUI thread. Texts are copied.
struct EngineEventRecord
{
    EngineEventRecord();
    EngineEventRecord(const EngineEventRecord &);
    virtual ~EngineEventRecord();
    // Records alive in the process: shows that every record is freed.
    static int liveCount();
};

// 1 join, 2 rejoin
struct JoinChannelRecord : EngineEventRecord
{
    QByteArray channel;
    rtc::uid_t uid = 0;
    int elapsed = 0;
};

// 3
struct ErrorRecord : EngineEventRecord
{
    int code = 0;
    bool hasMessage = false;
    QByteArray message;
};

// 4
struct AudioQualityRecord : EngineEventRecord
{
    rtc::uid_t uid = 0;
    int quality = 0;
    quint16 delay = 0;
    quint16 lost = 0;
};

// 8
struct AudioVolumeRecord : EngineEventRecord
{
    QVector<rtc::AudioVolumeInfo> speakers;
    int totalVolume = 0;
};

// 9
struct LeaveChannelRecord : EngineEventRecord
{
    rtc::RtcStats stats;
};

// 12 microphone, 27 camera
struct DeviceStateRecord : EngineEventRecord
{
    QByteArray deviceId;
    int deviceType = 0;
    int deviceState = 0;
};

// 14
struct LocalVideoFrameRecord : EngineEventRecord
{
    int width = 0;
    int height = 0;
    int elapsed = 0;
};

// 15 decoded, 16 first frame
struct RemoteVideoFrameRecord : EngineEventRecord
{
    rtc::uid_t uid = 0;
    int width = 0;
    int height = 0;
    int elapsed = 0;
};

// 17 joined, 35 first audio frame
struct UserElapsedRecord : EngineEventRecord
{
    rtc::uid_t uid = 0;
    int elapsed = 0;
};

// 18
struct UserOfflineRecord : EngineEventRecord
{
    rtc::uid_t uid = 0;
    int reason = 0;
};

// 19 audio, 20 video
struct UserMuteRecord : EngineEventRecord
{
    rtc::uid_t uid = 0;
    bool muted = false;
};

// 22
struct LocalVideoStatsRecord : EngineEventRecord
{
    int sentBitrate = 0;
    int sentFrameRate = 0;
};

// 23
struct RemoteVideoStatsRecord : EngineEventRecord
{
    rtc::RemoteVideoStats stats;
};

// 33
struct RtmpStateRecord : EngineEventRecord
{
    int state = 0;
    int errorCode = 0;
};

// 36
struct LastmileRecord : EngineEventRecord
{
    int quality = 0;
};

// One engine event on its way to the GUI thread: the message number
// (MessageBase + event id) and the record, if the event has one. Deleting
// the event frees the record, so an event that is never delivered (its
// receiver went away first) leaks nothing.
class AgoraEngineEvent : public QEvent
{
public:
    enum EventId {
        JoinChannelSuccess = 1,
        RejoinChannelSuccess = 2,
        Error = 3,
        AudioQuality = 4,
        AudioVolumeIndication = 8,
        LeaveChannel = 9,
        AudioDeviceStateChanged = 12,
        FirstLocalVideoFrame = 14,
        FirstRemoteVideoDecoded = 15,
        FirstRemoteVideoFrame = 16,
        UserJoined = 17,
        UserOffline = 18,
        UserMuteAudio = 19,
        UserMuteVideo = 20,
        LocalVideoStats = 22,
        RemoteVideoStats = 23,
        CameraReady = 24,
        ConnectionLost = 25,
        VideoDeviceStateChanged = 27,
        VideoStopped = 28,
        RtmpStreamingStateChanged = 33,
        TranscodingUpdated = 34,
        FirstRemoteAudioFrame = 35,
        LastmileQuality = 36,
    };
    static constexpr int MessageBase = 0x600;

    static QEvent::Type eventType();

    AgoraEngineEvent(int message, std::unique_ptr<EngineEventRecord> record);
    ~AgoraEngineEvent() override;

    int message() const { return m_message; }
    int eventId() const { return m_message - MessageBase; }
    // The record as the type the message carries; null when it has none or
    // another type.
    template<typename T>
    const T *record() const
    {
        return dynamic_cast<const T *>(m_record.get());
    }

private:
    int m_message;
    std::unique_ptr<EngineEventRecord> m_record;
};

Q_DECLARE_METATYPE(rtc::AudioVolumeInfo)
