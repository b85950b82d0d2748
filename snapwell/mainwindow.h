#pragma once

#include "platform/capturecommand.h"
#include "platform/rtc/rtcbase.h"

#include <QMainWindow>
#include <QThread>

class AgoraEngineHolder;
class QTimer;
class VedioView;

namespace rtc {
class IRtcEngine;
}
namespace Ui {
class MainWindow;
}

// The helper's one window, kept off the screen. It obeys the main program's
// capture commands (handleCommand), joins the class's video channel as user
// 900001, captures the named window once the join succeeded, and watches
// that the main program still runs.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    using uid_t = rtc::uid_t;

    static constexpr int CaptureFrameRate = 15;
    static constexpr int WatchIntervalMs = 10000;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // One command of the main program: what the socket and the tests call.
    // Every command is done, unknown codes included (they do nothing), except
    // one whose payload cannot be read: a window id that is no 32-bit number,
    // or a channel name that is not UTF-8. Those are refused, logged, and
    // change nothing.
    platform::CaptureCommand::Answer handleCommand(quint32 code, const QByteArray &payload);
    void joinChannelById(const QString &channel);

    // The window to capture, 0 the desktop.
    qint32 targetWindow() const { return m_targetWindow; }
    QString channelId() const { return m_channelId; }
    VedioView *videoView() const { return m_videoView; }

signals:
    // The helper is done (close command, or the main program is gone); the
    // process should end with `code` once pending answers are out.
    void exitRequested(int code);

public slots:
    void onJoinSuccess();
    void onLeave();
    void onUserJoined(uid_t uid);
    void onRejoin();
    void onRejoin2();
    void rejoin();
    void pushShareWnd();
    void onClientExit();

private:
    platform::CaptureCommand::Answer storeTarget(quint32 code, const char *logTag, const QByteArray &payload);
    void stopCaptureAndLeave();
    void stopCapture();
    void requestExit();

    Ui::MainWindow *ui;
    qint32 m_targetWindow = 0;
    AgoraEngineHolder *m_engineHolder = nullptr;
    rtc::IRtcEngine *m_engine = nullptr;
    VedioView *m_videoView = nullptr;
    QString m_channelId;
    bool m_bCanShare = false;
    QThread m_listenThread;
    QTimer *m_listenTimer = nullptr;
    bool m_exitRequested = false;
};
