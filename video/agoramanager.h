#pragma once

#include "agoraengineevent.h"

#include <QCameraViewfinderSettings>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class AgoraEngineHolder;
class AgoraMainView;

namespace rtc {
class IRtcEngine;
}

// The teacher's side of the class's live video: sets the engine up once
// for the main window, joins the class channel as user 900000 when the
// class starts and leaves it when it ends, publishes the class stream with
// its mixed layout, switches the teacher's camera and microphone, follows
// the remote users' mute states on their tiles, and hands the engine's
// network and channel events on to the main window. One per process, GUI
// thread only; nothing but instance() may be called before init().
class AgoraManager : public QObject
{
    Q_OBJECT

public:
    // The channel of a class without a plan.
    static const QString NoPlanChannel;

    static AgoraManager *instance();

    void init(AgoraMainView *view);
    void joinClass();
    void exitClass();
    void beginClassSession();
    void endClassSession();
    void stopLocalPreview();
    // The camera mode to encode with; stores what the configuration lacks.
    QCameraViewfinderSettings getCameraResolution();
    void setMirrorMode();
    void bindAgoraRederView(int uid);
    void unBindAgoraRederView(int uid);
    // What binding and unbinding do to the engine, without log lines of
    // their own (each caller writes its own): the uid's video into its
    // tile's video window, or with `withWindow` false out of it. The shared
    // window's stream is never drawn in a tile. False when no tile holds
    // the uid.
    bool setupTileVideo(int uid, bool withWindow);
    void setShareStreamActive(bool active);
    bool isShareStreamActive() const { return m_shareStreamActive; }

    // The class stream.
    void addPublishStreamUrl();
    void removePublishStreamUrl();
    void setUserLayout();
    void pushCameraLayout_webrtc(int layout);

    // "<plan id>0000", or NoPlanChannel for the plan -1.
    static QString channelName(int planId);
    // Where the class stream goes: "<server>/<stream>&plan_id=<plan>&autostart=1".
    static QString publishUrl();
    // "900000" and the speaking students' uids, comma separated.
    static QString cameraList(const QList<int> &speakingUids);
    // The level a tile's microphone shows for a volume of 0..255.
    static int volumeLevel(unsigned int volume);
    // Whether the camera probe keeps the camera in use as the configured
    // one, given the system's camera device names: not while the teacher
    // remembers another.
    static bool storesCameraInUse(const QStringList &systemCameras, const QString &remembered, const QString &inUse);

signals:
    void teacherLeave();
    void enableTopLayout();
    void firstRemoteAudioFrame(rtc::uid_t uid);
    void updateNetQuality(int quality);
    // The class's channel was left: the student tiles go.
    void studentViewsReleased();
    // The teacher's camera or microphone was opened or closed: what the
    // students get of him changed (his tile's muted flags tell what).
    void teacherMediaChanged();

public slots:
    void onJoinSuccess();
    void onLeave();
    void onRebindUserView(rtc::uid_t uid);
    void onLastmileQualityBeforeJoin(int quality);
    void onMuteVedio(rtc::uid_t uid, bool mute);
    void onMuteAudio(rtc::uid_t uid, bool mute);
    void onVolumeChanged(QList<rtc::AudioVolumeInfo> list);
    void onFirstUserVideoFrame(rtc::uid_t uid);
    void updateLocalPreview();
    void onOpenCamera();
    void onCloseCamera();
    void onOpenAudio();
    void onCloseAudio();

private:
    AgoraManager();

    // The engine once init() has run, else null.
    rtc::IRtcEngine *engine() const;
    void setupVideoEncoder();
    static bool isClassStarted();
    static int layoutType();

    rtc::LiveTranscoding m_transcoding;
    bool m_shareStreamActive = false;
    AgoraEngineHolder *m_holder = nullptr;
    QPointer<AgoraMainView> m_view;
};
