#pragma once

#include "platform/rtc/rtcbase.h"

#include <QObject>

class AgoraMainView;

// The class media control as far as the main window calls it. Stand-in
// until the live video's control lands: every call is logged and leaves the
// engine alone (no preview, no channel, no network test).
class AgoraManager : public QObject
{
    Q_OBJECT

public:
    static AgoraManager *instance();

    void init(AgoraMainView *view);
    void joinClass();
    void exitClass();
    void beginClassSession();
    void endClassSession();
    void stopLocalPreview();
    void setMirrorMode();
    void bindAgoraRederView(int uid);
    void unBindAgoraRederView(int uid);
    void setShareStreamActive(bool active);
    void setUserLayout();
    void pushCameraLayout_webrtc(int layoutType);

signals:
    void teacherLeave();
    void enableTopLayout();
    void firstRemoteAudioFrame(rtc::uid_t uid);
    void updateNetQuality(int quality);

public slots:
    void updateLocalPreview();
    void onOpenCamera();
    void onCloseCamera();
    void onOpenAudio();
    void onCloseAudio();

private:
    AgoraManager() = default;
};
