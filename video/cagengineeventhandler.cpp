/*
 * Carries engine callbacks over to one receiver object as posted Qt events, which run later in the
 * receiver's own thread. A callback with arguments goes through postRecord(), which fills a record
 * and hands it to post(); one without arguments calls post() directly. Text and arrays are copied
 * into the record, so an event never depends on a pointer that was passed to the callback. One
 * mutex guards the receiver pointer, and with no receiver set events are dropped. The two stream
 * published callbacks only write to the log.
 */
#include "cagengineeventhandler.h"

#include <QCoreApplication>
#include <QDebug>

// Created on the first call; the language makes that first call safe even when several threads
// race for it.
CAGEngineEventHandler *CAGEngineEventHandler::instance()
{
    static CAGEngineEventHandler handler;
    return &handler;
}

CAGEngineEventHandler::CAGEngineEventHandler() = default;

// There is one receiver at a time: a new one replaces the old, and null stops delivery. Events
// already queued for the old one are not moved.
void CAGEngineEventHandler::setReceiver(QObject *receiver)
{
    QMutexLocker lock(&m_mutex);
    m_receiver = receiver;
}

// The answer is only a snapshot, as the lock is released on return. Use it as a hint, and leave
// the binding check to post().
QObject *CAGEngineEventHandler::receiver() const
{
    QMutexLocker lock(&m_mutex);
    return m_receiver;
}

// The comparison protects a newer receiver: if A is set, then B, a late detach by A leaves B in
// place. Because post() holds the same lock, a post under way finishes before this returns.
void CAGEngineEventHandler::detachReceiver(QObject *receiver)
{
    QMutexLocker lock(&m_mutex);
    if (m_receiver == receiver)
        m_receiver = nullptr;
}

void CAGEngineEventHandler::post(int eventId, std::unique_ptr<EngineEventRecord> record)
{
    // Held while posting, so the receiver cannot finish going away meanwhile;
    // posting itself is safe from any thread.
    QMutexLocker lock(&m_mutex);
    // The record is still owned by the unique_ptr here, so returning frees it.
    if (!m_receiver)
        return;
    // The id is an offset added to MessageBase to form the Qt event type. postEvent() takes
    // ownership of the event, so it must be allocated with new and not touched afterwards.
    QCoreApplication::postEvent(m_receiver,
                                new AgoraEngineEvent(AgoraEngineEvent::MessageBase + eventId, std::move(record)));
}

// Fill runs before this function returns, which is why the lambdas below may capture the
// callback's arguments by reference. Storing a lambda for later would leave those references
// dangling.
template<typename Record, typename Fill>
void CAGEngineEventHandler::postRecord(int eventId, Fill fill)
{
    // The lock is not held while the record is filled, so the receiver may go away in between;
    // post() checks once more and then drops the record.
    if (!receiver())
        return; // no copy for nobody
    auto record = std::make_unique<Record>();
    fill(*record);
    post(eventId, std::move(record));
}

namespace {

// Makes a deep copy up to the terminating zero. Null gives an empty array instead of being
// dereferenced.
QByteArray copied(const char *text)
{
    return text ? QByteArray(text) : QByteArray();
}

} // namespace

// Joining and rejoining share one record type; the event id alone tells them apart.
void CAGEngineEventHandler::postJoin(int eventId, const char *channel, rtc::uid_t uid, int elapsed)
{
    postRecord<JoinChannelRecord>(eventId, [&](JoinChannelRecord &r) {
        r.channel = copied(channel);
        r.uid = uid;
        r.elapsed = elapsed;
    });
}

// Serves both the decoded and the first-frame callback, with the id telling which.
void CAGEngineEventHandler::postRemoteFrame(int eventId, rtc::uid_t uid, int width, int height, int elapsed)
{
    postRecord<RemoteVideoFrameRecord>(eventId, [&](RemoteVideoFrameRecord &r) {
        r.uid = uid;
        r.width = width;
        r.height = height;
        r.elapsed = elapsed;
    });
}

void CAGEngineEventHandler::postUserElapsed(int eventId, rtc::uid_t uid, int elapsed)
{
    postRecord<UserElapsedRecord>(eventId, [&](UserElapsedRecord &r) {
        r.uid = uid;
        r.elapsed = elapsed;
    });
}

void CAGEngineEventHandler::postUserMute(int eventId, rtc::uid_t uid, bool muted)
{
    postRecord<UserMuteRecord>(eventId, [&](UserMuteRecord &r) {
        r.uid = uid;
        r.muted = muted;
    });
}

// Serves audio and video devices alike. The event id separates them, and the engine's type and
// state numbers are passed on unchanged.
void CAGEngineEventHandler::postDeviceState(int eventId, const char *deviceId, int deviceType, int deviceState)
{
    postRecord<DeviceStateRecord>(eventId, [&](DeviceStateRecord &r) {
        r.deviceId = copied(deviceId);
        r.deviceType = deviceType;
        r.deviceState = deviceState;
    });
}

void CAGEngineEventHandler::onError(int err, const char *msg)
{
    postRecord<ErrorRecord>(AgoraEngineEvent::Error, [&](ErrorRecord &r) {
        r.code = err;
        // Kept apart because copied() turns both null and "" into an array that compares as empty.
        r.hasMessage = msg != nullptr;
        r.message = copied(msg);
    });
}

void CAGEngineEventHandler::onJoinChannelSuccess(const char *channel, rtc::uid_t uid, int elapsed)
{
    postJoin(AgoraEngineEvent::JoinChannelSuccess, channel, uid, elapsed);
}

void CAGEngineEventHandler::onRejoinChannelSuccess(const char *channel, rtc::uid_t uid, int elapsed)
{
    postJoin(AgoraEngineEvent::RejoinChannelSuccess, channel, uid, elapsed);
}

// The whole structure is copied by value, since the reference belongs to the caller.
void CAGEngineEventHandler::onLeaveChannel(const rtc::RtcStats &stats)
{
    postRecord<LeaveChannelRecord>(AgoraEngineEvent::LeaveChannel, [&](LeaveChannelRecord &r) { r.stats = stats; });
}

void CAGEngineEventHandler::onUserJoined(rtc::uid_t uid, int elapsed)
{
    postUserElapsed(AgoraEngineEvent::UserJoined, uid, elapsed);
}

void CAGEngineEventHandler::onUserOffline(rtc::uid_t uid, int reason)
{
    postRecord<UserOfflineRecord>(AgoraEngineEvent::UserOffline, [&](UserOfflineRecord &r) {
        r.uid = uid;
        r.reason = reason;
    });
}

void CAGEngineEventHandler::onLastmileQuality(int quality)
{
    postRecord<LastmileRecord>(AgoraEngineEvent::LastmileQuality, [&](LastmileRecord &r) { r.quality = quality; });
}

void CAGEngineEventHandler::onConnectionLost()
{
    // With no arguments to carry there is no record to fill, so post() is called directly and does
    // the receiver check itself.
    post(AgoraEngineEvent::ConnectionLost);
}

void CAGEngineEventHandler::onAudioQuality(rtc::uid_t uid, int quality, unsigned short delay, unsigned short lost)
{
    postRecord<AudioQualityRecord>(AgoraEngineEvent::AudioQuality, [&](AudioQualityRecord &r) {
        r.uid = uid;
        r.quality = quality;
        r.delay = delay;
        r.lost = lost;
    });
}

// Only the bitrate and the frame rate are passed on; a receiver needing another field must have it
// added to the record first.
void CAGEngineEventHandler::onLocalVideoStats(const rtc::LocalVideoStats &stats)
{
    postRecord<LocalVideoStatsRecord>(AgoraEngineEvent::LocalVideoStats, [&](LocalVideoStatsRecord &r) {
        r.sentBitrate = stats.sentBitrate;
        r.sentFrameRate = stats.sentFrameRate;
    });
}

void CAGEngineEventHandler::onRemoteVideoStats(const rtc::RemoteVideoStats &stats)
{
    postRecord<RemoteVideoStatsRecord>(AgoraEngineEvent::RemoteVideoStats,
                                       [&](RemoteVideoStatsRecord &r) { r.stats = stats; });
}

void CAGEngineEventHandler::onAudioVolumeIndication(const rtc::AudioVolumeInfo *speakers, unsigned int speakerNumber,
                                                    int totalVolume)
{
    postRecord<AudioVolumeRecord>(AgoraEngineEvent::AudioVolumeIndication, [&](AudioVolumeRecord &r) {
        // A count without an array is read as no speakers.
        if (speakers) {
            // The limit bounds the copy and keeps the conversion to int in range: 3 speakers copy
            // 3 entries, 5000 copy the first 4096.
            const unsigned int count = qMin(speakerNumber, 4096u);
            r.speakers.reserve(int(count));
            for (unsigned int i = 0; i < count; ++i)
                r.speakers.append(speakers[i]);
        }
        // Set outside the null check, so the total is delivered even when the speaker list is
        // empty.
        r.totalVolume = totalVolume;
    });
}

void CAGEngineEventHandler::onVideoStopped()
{
    post(AgoraEngineEvent::VideoStopped);
}

void CAGEngineEventHandler::onFirstLocalVideoFrame(int width, int height, int elapsed)
{
    postRecord<LocalVideoFrameRecord>(AgoraEngineEvent::FirstLocalVideoFrame, [&](LocalVideoFrameRecord &r) {
        r.width = width;
        r.height = height;
        r.elapsed = elapsed;
    });
}

void CAGEngineEventHandler::onFirstRemoteVideoDecoded(rtc::uid_t uid, int width, int height, int elapsed)
{
    postRemoteFrame(AgoraEngineEvent::FirstRemoteVideoDecoded, uid, width, height, elapsed);
}

void CAGEngineEventHandler::onFirstRemoteVideoFrame(rtc::uid_t uid, int width, int height, int elapsed)
{
    postRemoteFrame(AgoraEngineEvent::FirstRemoteVideoFrame, uid, width, height, elapsed);
}

// The flag is passed on as the engine gives it, true for muted. Audio and video differ only in the
// event id.
void CAGEngineEventHandler::onUserMuteAudio(rtc::uid_t uid, bool muted)
{
    postUserMute(AgoraEngineEvent::UserMuteAudio, uid, muted);
}

void CAGEngineEventHandler::onUserMuteVideo(rtc::uid_t uid, bool muted)
{
    postUserMute(AgoraEngineEvent::UserMuteVideo, uid, muted);
}

void CAGEngineEventHandler::onAudioDeviceStateChanged(const char *deviceId, int deviceType, int deviceState)
{
    postDeviceState(AgoraEngineEvent::AudioDeviceStateChanged, deviceId, deviceType, deviceState);
}

void CAGEngineEventHandler::onCameraReady()
{
    post(AgoraEngineEvent::CameraReady);
}

void CAGEngineEventHandler::onVideoDeviceStateChanged(const char *deviceId, int deviceType, int deviceState)
{
    postDeviceState(AgoraEngineEvent::VideoDeviceStateChanged, deviceId, deviceType, deviceState);
}

void CAGEngineEventHandler::onFirstRemoteAudioFrame(rtc::uid_t uid, int elapsed)
{
    postUserElapsed(AgoraEngineEvent::FirstRemoteAudioFrame, uid, elapsed);
}

// The line is logged in the calling thread, even when no receiver is set. The url appears only
// there: the record holds just state and error code, so a receiver cannot tell from the event
// which stream changed.
void CAGEngineEventHandler::onRtmpStreamingStateChanged(const char *url, int state, int errCode)
{
    qDebug().noquote().nospace() << "[CAGEngineEventHandler] onRtmpStreamingStateChanged url: " << url
                                 << " errCode: " << errCode << " state: " << state;
    postRecord<RtmpStateRecord>(AgoraEngineEvent::RtmpStreamingStateChanged, [&](RtmpStateRecord &r) {
        r.state = state;
        r.errorCode = errCode;
    });
}

// Ends at the log: no event is posted, so the receiver never learns of it. The same goes for
// onStreamUnpublished().
void CAGEngineEventHandler::onStreamPublished(const char *url, int error)
{
    qDebug().noquote().nospace() << "[CAGEngineEventHandler] onStreamPublished url: " << url << " error: " << error;
}

void CAGEngineEventHandler::onStreamUnpublished(const char *url)
{
    qDebug().noquote() << "[CAGEngineEventHandler] onStreamUnpublished url:" << url;
}

// Tells only that an update happened; the event carries no layout data.
void CAGEngineEventHandler::onTranscodingUpdated()
{
    post(AgoraEngineEvent::TranscodingUpdated);
}
