#pragma once

#include "kvsharetopshowbar.h"

#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace Ui {
class KvShareWindowTopBar;
}

// The share tool bar at the top of the screen while a window is shared:
// microphone, camera, students, discussion, class link and leaving the
// class. It slides up out of sight after a while and down again when the
// mouse touches the pixel row it leaves. The buttons that belong to the
// classroom (menus, docks, link) are signals the classroom connects.
class KvShareWindowTopBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HideIntervalMs = 3000;
    static constexpr int SlideMs = 100;

    explicit KvShareWindowTopBar(QWidget *parent = nullptr);
    ~KvShareWindowTopBar() override;

    void initUi(const QString &title);
    void showMiniToolBar();
    void setShareHandle(quint32 window);
    void setTitle(const QString &title);
    void setExitEnabled(bool enabled);
    // The main window that the bars stand in for while sharing.
    void setMainWindow(QWidget *window);

    KvShareTopShowBar *titleBar() const { return m_titleBar; }
    bool isSharing() const { return m_sharing; }
    bool isAutoHide() const { return m_autoHide; }
    bool isHideTimerActive() const { return m_hideTimer.isActive(); }

signals:
    void sendExitRoom();
    void copylink();
    void sendStopShared();
    // For the classroom: show a dock centred on the screen (the other one
    // hidden), hide both docks, get the docks ready for this class, copy the
    // class link next to `button`.
    void studentDockRequested();
    void chatDockRequested();
    void docksHideRequested();
    void docksPrepareRequested();
    void copyLinkRequested(QToolButton *button);

public slots:
    void onCameraMenuHide();
    void onMicMenuHide();
    void hideTopToolBar();
    void showTopToolBar();
    // Every end of a share: hides both bars and both panels.
    void hideMiniToolBar();
    void hideDockWidets();
    void onHideMiniToolBar();
    void on_Btn_exitClass_clicked();
    void on_Btn_mic_clicked();
    void on_Btn_video_clicked();
    void on_Btn_link_clicked();
    void on_Btn_students_clicked();
    void on_Btn_discuss_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void slideTo(int y);
    void hangTitleBar(int y);

    Ui::KvShareWindowTopBar *ui;
    bool m_autoHide = true;
    QTimer m_hideTimer;
    QPointer<KvShareTopShowBar> m_titleBar;
    bool m_sharing = false;
    QPointer<QWidget> m_mainWindow;
};
