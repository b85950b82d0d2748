#pragma once

#include "agoraengineevent.h"

#include <QList>
#include <QString>
#include <QWidget>

// The widget of the live-class page that receives the engine's events on
// the GUI thread (from CAGEngineEventHandler) and turns the ones the program
// follows into signals, in the order the engine reported them.
class AgoraMainView : public QWidget
{
    Q_OBJECT

public:
    explicit AgoraMainView(QWidget *parent = nullptr);
    ~AgoraMainView() override;

signals:
    void joinSuccessed();
    void rebindView(rtc::uid_t uid);
    void lastmileQuality(int quality);
    void volumeChanged(QList<rtc::AudioVolumeInfo> speakers);
    void leaveChannel();
    void userLeaveChannel(rtc::uid_t uid);
    void userMuteVedio(rtc::uid_t uid, bool mute);
    void userMuteAudio(rtc::uid_t uid, bool mute);
    void firstRemoteVideoFrame(rtc::uid_t uid);
    void firstRemoteAudioFrame(rtc::uid_t uid);
    void cameraPlugOut(QString devID);
    void cameraPlugIn(QString devID);
    void micPlugOut(QString devID);
    void micPlugIn(QString devID);

protected:
    bool event(QEvent *event) override;

private:
    void handleEngineEvent(const AgoraEngineEvent &event);
    void handleDeviceState(const AgoraEngineEvent &event, const char *callback, int goneState,
                           void (AgoraMainView::*plugOut)(QString), void (AgoraMainView::*plugIn)(QString));
};
