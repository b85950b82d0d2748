#pragma once

#include "core/videouids.h"
#include "platform/rtc/rtcbase.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;

namespace Ui {
class AgoraRenderView;
}

// One video tile: the area the engine renders a user's video into, the
// user's name, microphone and camera state, a "loading" animation until the
// user's first sound arrives, the head picture while the camera is off, and
// a menu of class commands. Uid 900000 is the teacher's own tile.
class AgoraRenderView : public QWidget
{
    Q_OBJECT

public:
    AgoraRenderView(QWidget *parent, const QString &name, int uid);
    ~AgoraRenderView() override;

    // The native window the engine draws this tile's video into.
    WId videoWinId() const;
    int uid() const { return m_uid; }
    bool isAudioMuted() const { return m_audioMuted; }
    bool isVideoMuted() const { return m_videoMuted; }
    bool isLoading() const { return m_loading; }

    void muteMic(bool mute);
    void muteVideo(bool mute);
    void setLoading(bool loading);
    void setBottomInfoVisible(bool visible);
    void setMoreButtonVisible(bool visible);
    void setVolumeState(int state);
    void resetMicState();
    // Whether the menu offers unmuting all students rather than muting them.
    void setAllStudentsMuted(bool muted) { m_allStudentsMuted = muted; }

    // The class-command menu as the next right click would show it.
    QMenu *moreMenu() const { return m_menu; }
    void rebuildMenu();
    int loadingDots() const { return m_loadingDots; }

signals:
    void enableAudioAll();
    void disableAudioAll();
    void finishAll();
    void openTeacherCamera();
    void closeTeacherCamera();
    void cancelSpeaking(int uid);
    void enableAudioStudent(int uid);
    void disableAudioStudent(int uid);
    void showUserInfoLayout(int uid);
    void hideUserInfoLayout(int uid);

public slots:
    void onEnableAudioAll();
    void onMuteAudioAll();
    void onFinishAll();
    void onOpenCamera();
    void onCloseCamera();
    void onCancelSpeaking();
    void onEnableAudioStudent();
    void onMuteAudioStudent();
    void onMenuHide();
    void onUpdateVolumeImage();
    void onLoadingTextUpdate();
    void updateVolumeImg(int state);
    void onFirstRemoteAudioFrame(rtc::uid_t uid);

private slots:
    void on_btnMore_clicked();
    void on_btnMic_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool isTeacher() const { return m_uid == VideoUid::Teacher; }
    void setMicState(const QString &state);
    void muteLocalAudio(bool mute);
    static void refreshStyle(QWidget *widget);

    std::unique_ptr<Ui::AgoraRenderView> ui;
    QString m_name;
    int m_uid;
    bool m_audioMuted = false;
    bool m_videoMuted = false;
    bool m_allStudentsMuted = false;
    bool m_loading = false;
    QPixmap m_headPicture;
    QMenu *m_menu = nullptr;
    QAction *m_enableAudioAllAction = nullptr;
    QAction *m_muteAudioAllAction = nullptr;
    QAction *m_finishAllAction = nullptr;
    QAction *m_openCameraAction = nullptr;
    QAction *m_closeCameraAction = nullptr;
    QAction *m_cancelSpeakingAction = nullptr;
    QAction *m_enableStudentAudioAction = nullptr;
    QAction *m_muteStudentAudioAction = nullptr;
    QTimer m_volumeTimer;
    QTimer m_loadingTimer;
    int m_loadingDots = 0;
    int m_volumeState = -1;
};
