/*
 * Translates engine events delivered to this widget into Qt signals for MainWindow. Events of the
 * engine's type are consumed here even when no signal belongs to their id; all others go on to
 * QWidget.
 */
#include "vedioview.h"

#include "video/agoraengineevent.h"

#include <QDebug>

VedioView::VedioView(QWidget *parent)
    : QWidget(parent)
{
    // Registered under the alias the signal is declared with, so userJoined can also cross a
    // queued connection.
    qRegisterMetaType<rtc::uid_t>("uid_t");
}

bool VedioView::event(QEvent *event)
{
    if (event->type() == AgoraEngineEvent::eventType()) {
        const auto *engineEvent = static_cast<AgoraEngineEvent *>(event);
        switch (engineEvent->eventId()) {
        case AgoraEngineEvent::JoinChannelSuccess:
            qDebug() << "join success!";
            emit joinSuccess();
            break;
        case AgoraEngineEvent::RejoinChannelSuccess:
            qDebug() << "rejoin success!";
            // The same signal as for a first join, so the capture is started anew after a
            // reconnect.
            emit joinSuccess();
            break;
        case AgoraEngineEvent::LeaveChannel:
            qDebug() << "leave Channel!";
            emit leaveChannel();
            break;
        case AgoraEngineEvent::UserJoined:
            if (const auto *record = engineEvent->record<UserElapsedRecord>()) {
                qDebug() << "USER_JOINED!";
                qDebug() << "uid:" << record->uid;
                emit userJoined(record->uid);
            }
            break;
        default:
            break;
        }
        return true;
    }
    return QWidget::event(event);
}
