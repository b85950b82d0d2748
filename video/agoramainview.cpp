/*
 * Receives the engine's events as Qt events and re-emits the ones the program follows as signals.
 * event() picks them out by type, handleEngineEvent() switches on the event id and reads the
 * matching record, and handleDeviceState() serves microphones and cameras alike. The view keeps no
 * state of its own: what a signal carries is taken from the record. Each record pointer is checked
 * before use, so an event without the expected record ends without a signal.
 */
#include "agoramainview.h"

#include "cagengineeventhandler.h"

#include <QDebug>

AgoraMainView::AgoraMainView(QWidget *parent)
    : QWidget(parent)
{
    // The signals may be queued or spied on: their argument types must be known by name.
    qRegisterMetaType<rtc::uid_t>("rtc::uid_t");
    // These two are registered by type alone, which needs AudioVolumeInfo to be declared to Qt's
    // meta-type system; Qt then covers the QList of it. The uid above is registered under the
    // exact spelling the signals use, because queued connections look argument types up by that
    // text.
    qRegisterMetaType<rtc::AudioVolumeInfo>();
    qRegisterMetaType<QList<rtc::AudioVolumeInfo>>();
}

// Detaching happens while this is still a whole view, so that the handler is not left holding a
// pointer to a destroyed receiver.
AgoraMainView::~AgoraMainView()
{
    // Events already posted to this view are deleted with it, records and all.
    CAGEngineEventHandler::instance()->detachReceiver(this);
}

bool AgoraMainView::event(QEvent *event)
{
    // The type is compared first because the static_cast checks nothing at run time. Returning
    // true marks the event as handled and keeps it from QWidget, which gets everything else
    // unchanged.
    if (event->type() == AgoraEngineEvent::eventType()) {
        handleEngineEvent(*static_cast<AgoraEngineEvent *>(event));
        return true;
    }
    return QWidget::event(event);
}

// The signals carry values, not pointers into the record, so a slot on a queued connection can
// still use its arguments after the event has been deleted.
void AgoraMainView::handleEngineEvent(const AgoraEngineEvent &event)
{
    switch (event.eventId()) {
    case AgoraEngineEvent::JoinChannelSuccess:
        qDebug() << "[Agora Message] join success!";
        emit joinSuccessed();
        break;
    // A rejoin is logged only. It does not emit joinSuccessed, so AgoraManager does not push the
    // layout and add the class stream a second time after a reconnect.
    case AgoraEngineEvent::RejoinChannelSuccess:
        if (auto *r = event.record<JoinChannelRecord>())
            qWarning().noquote().nospace() << "[Agora Message] user rejoin success id: " << r->uid
                                           << " channel: " << QString::fromUtf8(r->channel);
        break;
    case AgoraEngineEvent::Error:
        if (auto *r = event.record<ErrorRecord>()) {
            // The text is optional, so the code gets a line of its own and is logged with or
            // without it.
            if (r->hasMessage)
                qWarning().noquote() << "[Agora Message] agora err:" << QString::fromUtf8(r->message);
            qWarning() << "[Agora Message]error id:" << r->code;
        }
        break;
    case AgoraEngineEvent::AudioVolumeIndication:
        if (auto *r = event.record<AudioVolumeRecord>()) {
            // An empty report emits nothing. Otherwise the speakers are copied into the list type
            // the signal declares.
            if (!r->speakers.isEmpty())
                emit volumeChanged(QList<rtc::AudioVolumeInfo>(r->speakers.cbegin(), r->speakers.cend()));
        }
        break;
    case AgoraEngineEvent::LeaveChannel:
        qDebug() << "[Agora Message] leave Channel!";
        emit leaveChannel();
        break;
    case AgoraEngineEvent::AudioDeviceStateChanged:
        handleDeviceState(event, "onAudioDeviceStateChanged", rtc::MEDIA_DEVICE_STATE_NOT_PRESENT,
                          &AgoraMainView::micPlugOut, &AgoraMainView::micPlugIn);
        break;
    case AgoraEngineEvent::FirstRemoteVideoFrame:
        if (auto *r = event.record<RemoteVideoFrameRecord>()) {
            qWarning() << "[Agora Message] first remote vedio frame uid:" << r->uid;
            emit firstRemoteVideoFrame(r->uid);
        }
        break;
    case AgoraEngineEvent::UserJoined:
        if (auto *r = event.record<UserElapsedRecord>()) {
            qDebug() << "[Agora Message] USER_JOINED! uid:" << r->uid;
            // AgoraManager answers this by pushing the camera layout again, and for the shared
            // window also by rebuilding the stream layout.
            emit rebindView(r->uid);
        }
        break;
    case AgoraEngineEvent::UserOffline:
        if (auto *r = event.record<UserOfflineRecord>()) {
            qDebug() << "USER offline!";
            emit userLeaveChannel(r->uid);
        }
        break;
    case AgoraEngineEvent::UserMuteAudio:
        if (auto *r = event.record<UserMuteRecord>())
            emit userMuteAudio(r->uid, r->muted);
        break;
    case AgoraEngineEvent::UserMuteVideo:
        if (auto *r = event.record<UserMuteRecord>()) {
            qDebug().nospace() << "[Agora Message] USER mute video! uid: " << r->uid << " mute: " << r->muted;
            emit userMuteVedio(r->uid, r->muted);
        }
        break;
    case AgoraEngineEvent::VideoDeviceStateChanged:
        handleDeviceState(event, "onVideoDeviceStateChanged", rtc::MEDIA_DEVICE_STATE_UNPLUGGED,
                          &AgoraMainView::cameraPlugOut, &AgoraMainView::cameraPlugIn);
        break;
    case AgoraEngineEvent::RtmpStreamingStateChanged:
        if (auto *r = event.record<RtmpStateRecord>())
            qDebug().nospace() << "[Agora Message] EID_RTMP_STATE_CHANGED state: " << r->state
                               << " errCode: " << r->errorCode;
        break;
    case AgoraEngineEvent::TranscodingUpdated:
        qDebug() << "[Agora Message] TRANSOCDING_UPDATE...";
        break;
    case AgoraEngineEvent::FirstRemoteAudioFrame:
        if (auto *r = event.record<UserElapsedRecord>()) {
            qWarning() << "[Agora Message] first remote audio frame uid:" << r->uid;
            emit firstRemoteAudioFrame(r->uid);
        }
        break;
    case AgoraEngineEvent::LastmileQuality:
        if (auto *r = event.record<LastmileRecord>()) {
            qDebug() << "[Agora Message] EID_NETWORK_BEFORE_QUALITY...:" << r->quality;
            emit lastmileQuality(r->quality);
        }
        break;
    default:
        // Reported but not followed; the record goes with the event.
        break;
    }
}

// plugOut and plugIn point to signals of this class and are called through this like ordinary
// members, so one body serves both device kinds. A state that is neither goneState nor active is
// only logged. For a camera, "unplugged" emits cameraPlugOut and "active" emits cameraPlugIn,
// while "not present" emits nothing, since that is the gone state of microphones.
void AgoraMainView::handleDeviceState(const AgoraEngineEvent &event, const char *callback, int goneState,
                                      void (AgoraMainView::*plugOut)(QString), void (AgoraMainView::*plugIn)(QString))
{
    const auto *record = event.record<DeviceStateRecord>();
    if (!record)
        return;
    const QString id = QString::fromUtf8(record->deviceId);
    qWarning().noquote().nospace() << QStringLiteral("[Agora Message] %1 state: ").arg(QLatin1String(callback))
                                   << record->deviceState << " device id: " << id;
    // A microphone is gone when "not present", a camera when "unplugged".
    if (record->deviceState == goneState)
        emit(this->*plugOut)(id);
    else if (record->deviceState == rtc::MEDIA_DEVICE_STATE_ACTIVE)
        emit(this->*plugIn)(id);
}
