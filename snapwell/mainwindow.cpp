/*
 * Carries out the capture commands and drives the video engine for one shared window. A window
 * command only stores its target, and a channel command sets up the encoder and preview and joins.
 * The join result comes back later as an engine event through the video view, and only then does
 * onJoinSuccess restart the capture with the target stored by that time. A worker on a second
 * thread checks periodically for the main program, and its loss leads to the same exit request as
 * a close command. Members are used on the GUI thread; the worker is reached through signals only.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "clientlistenworker.h"
#include "vedioview.h"

#include "core/videouids.h"
#include "platform/rtc/irtcengine.h"
#include "video/agoraengineholder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

using platform::CaptureCommand;

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setWindowTitle(QString::fromLatin1(CaptureCommand::serverName()));
    ui->menuBar->hide();
    ui->mainToolBar->hide();
    // Passing the window manager by: a window manager pulls a window it
    // manages back onto the screen (openbox leaves a tenth of it there), so
    // without it a blank 128 x 77 box of this window covers the top left
    // corner of the classroom (its logo, its title, a strip of the video)
    // for the whole class. Unmanaged, it stays where it is moved below.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);

    m_videoView = new VedioView(ui->centralWidget);
    m_videoView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(ui->centralWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_videoView);
    setFixedSize(1280, 768);

    m_engineHolder = AgoraEngineHolder::instance(AgoraEngineHolder::appId());
    // May be null: each direct use of m_engine is checked, while calls through the holder are made
    // either way.
    m_engine = AgoraEngineHolder::getEngine();
    m_engineHolder->setScreenShareClient(true);

    const QString logFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/duvid");
    QDir().mkpath(logFolder);
    m_engineHolder->setLogFilePath(
        QStringLiteral("%1/shared_%2.log")
            .arg(logFolder, QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"))));

    // Asking for the id makes Qt create the native window now, so a handle exists before the
    // engine is told to draw into it.
    m_videoView->winId();
    m_engineHolder->setReceiverWindow(m_videoView);
    if (m_engine)
        m_engine->setChannelProfile(rtc::CHANNEL_PROFILE_COMMUNICATION);
    m_engineHolder->enableVideo(false);
    m_engineHolder->setClientRole(rtc::CLIENT_ROLE_BROADCASTER);

    connect(m_videoView, &VedioView::joinSuccess, this, &MainWindow::onJoinSuccess);
    connect(m_videoView, &VedioView::userJoined, this, &MainWindow::onUserJoined);
    connect(m_videoView, &VedioView::leaveChannel, this, &MainWindow::onLeave);

    // With a size of 1280 x 768 this leaves one pixel of the window, its bottom right one, at
    // screen position 0, 0. Changing the fixed size means changing these numbers too.
    move(-1279, -767);

    // Has no parent, because moveToThread() refuses an object that has one. The thread's finished
    // signal deletes it instead.
    auto *worker = new ClientListenWorker;
    worker->moveToThread(&m_listenThread);
    connect(&m_listenThread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &ClientListenWorker::clientExit, this, &MainWindow::onClientExit);
    m_listenThread.start();
    m_listenTimer = new QTimer(this);
    m_listenTimer->setInterval(WatchIntervalMs);
    // The timer stays in the GUI thread and the worker lives in the other, so each timeout is
    // queued and the process lookup does not block the window. The first check comes 10 seconds
    // after the start, not at once.
    connect(m_listenTimer, &QTimer::timeout, worker, &ClientListenWorker::onStartListenClient);
    m_listenTimer->start();
}

MainWindow::~MainWindow()
{
    // Frees only the struct of pointers. The widgets belong to the window and are still alive
    // until the base class destructor runs.
    delete ui;
    m_listenTimer->stop();
    m_listenThread.quit();
    // Destroying a QThread that still runs aborts the process, so the end of the loop is awaited
    // before the member goes.
    m_listenThread.wait();
    // The view is destroyed with the window right after this, so the holder must not keep pointing
    // at it.
    m_engineHolder->setReceiverWindow(nullptr);
}

// Done means that the command was accepted. Whether the join or the capture works out is not known
// yet when the answer is returned.
CaptureCommand::Answer MainWindow::handleCommand(quint32 code, const QByteArray &payload)
{
    switch (code) {
    case CaptureCommand::Enter:
        return storeTarget(code, "[CUSTOM_TYPE_ENTER] wnd:", payload);
    case CaptureCommand::Leave:
        stopCaptureAndLeave();
        break;
    case CaptureCommand::Channel: {
        if (!CaptureCommand::isValidUtf8(payload)) {
            // Decoded anyway it would name another channel than the one sent.
            qWarning() << "[MainWindow] CUSTOM_TYPE_CHANNEL refused: the channel name is not UTF-8:" << payload.toHex();
            return CaptureCommand::Refused;
        }
        const QString channel = QString::fromUtf8(payload);
        qDebug().noquote() << "CUSTOM_TYPE_CHANNEL  channel ID:" << channel;
        // joinChannelById does not store the name itself, and rejoin reads it from here.
        m_channelId = channel;
        joinChannelById(channel);
        break;
    }
    case CaptureCommand::Close:
        qWarning() << "[CUSTOM_TYPE_CLOSE] close...";
        m_engineHolder->leaveChannel();
        requestExit();
        break;
    case CaptureCommand::ResetShareWindow:
        return storeTarget(code, "[CUSTOM_TYPE_RESET_SHAREHWND] wnd:", payload);
    case CaptureCommand::StopShareWindow:
        qDebug() << "[CUSTOM_TYPE_STOP_SHAREWND] ...";
        stopCaptureAndLeave();
        break;
    default:
        break;
    }
    return CaptureCommand::Done;
}

// Shared by the Enter and ResetShareWindow commands. It leaves a running capture alone; the new
// target is read at the next enableScreenCapture call.
CaptureCommand::Answer MainWindow::storeTarget(quint32 code, const char *logTag, const QByteArray &payload)
{
    const std::optional<qint32> window = CaptureCommand::parseWindow(payload);
    if (!window) {
        // Read as 0 it would share the whole desktop.
        qWarning() << "[MainWindow]" << CaptureCommand::codeName(code) << "refused:" << payload
                   << "is no window id; the stored window stays";
        return CaptureCommand::Refused;
    }
    m_targetWindow = *window;
    qDebug().noquote().nospace() << logTag << ' ' << QString::fromUtf8(payload)
                                 << " h: " << reinterpret_cast<void *>(quintptr(quint32(*window)));
    return CaptureCommand::Done;
}

// Returns before the channel is joined. Encoder settings, video and local preview are set up
// first, then the join is requested; the capture has to wait for onJoinSuccess.
void MainWindow::joinChannelById(const QString &channel)
{
    if (m_engine) {
        rtc::VideoEncoderConfiguration config;
        config.width = 1280;
        config.height = 720;
        config.frameRate = CaptureFrameRate;
        config.minFrameRate = -1;
        config.bitrate = 0;
        config.minBitrate = -1;
        config.orientationMode = 0;
        config.degradationPreference = 0;
        m_engine->setVideoEncoderConfiguration(config);
        m_engine->setChannelProfile(rtc::CHANNEL_PROFILE_COMMUNICATION);
    }
    m_engineHolder->enableVideo(true);
    m_engineHolder->enableAudio(false);
    if (m_engine) {
        rtc::VideoCanvas canvas;
        canvas.view = rtc::view_t(m_videoView->winId());
        canvas.renderMode = rtc::RENDER_MODE_HIDDEN;
        // The same user id as in the joinChannel call below, so the local preview belongs to the
        // user that joins.
        canvas.uid = VideoUid::SharedWindow;
        m_engine->setupLocalVideo(canvas);
        m_engine->startPreview();
    }
    m_engineHolder->joinChannel(channel, VideoUid::SharedWindow);
    qDebug().noquote() << "DRV __channelID  joinChannelById:" << channel;
    m_engineHolder->setClientRole(rtc::CLIENT_ROLE_BROADCASTER);
}

// Also runs after the engine has rejoined by itself, as the view emits the same signal for both. A
// capture may then still be active, so it is stopped before a new one starts.
void MainWindow::onJoinSuccess()
{
    qDebug() << "--onJoinSuccess start share window--";
    stopCapture();
    // pushShareWnd reads the target when the timer fires, so a window stored within these 100 ms
    // is the one captured. The timer is tied to this object and does nothing once the window is
    // gone.
    QTimer::singleShot(100, this, &MainWindow::pushShareWnd);
}

void MainWindow::onLeave()
{
    qDebug() << "--onLeave--";
    m_bCanShare = false;
}

void MainWindow::onUserJoined(uid_t uid)
{
    qDebug().nospace() << "--onUserJoined--: " << uid << " bCanShare: " << m_bCanShare;
    qDebug() << "rejoin after 2s...";
}

void MainWindow::onRejoin() {}

void MainWindow::onRejoin2() {}

void MainWindow::rejoin()
{
    qDebug().noquote() << "---start rejoin channel:" << m_channelId << "---";
    m_bCanShare = true;
    if (m_engine)
        m_engine->setVideoProfile(50, false);
    m_engineHolder->enableVideo(true);
    m_engineHolder->enableAudio(false);
    m_engineHolder->joinChannel(m_channelId, VideoUid::SharedWindow);
    qDebug().noquote() << "dorvane channelId :" << m_channelId;
    m_engineHolder->setClientRole(rtc::CLIENT_ROLE_BROADCASTER);
    qDebug() << "---rejoin end---";
    stopCapture();
    QTimer::singleShot(100, this, &MainWindow::pushShareWnd);
}

void MainWindow::pushShareWnd()
{
    qDebug() << "--pushShareWnd--targetHwnd:" << m_targetWindow;
    // The cast through quint32 keeps a negative id from being sign-extended: -1 becomes
    // 0xFFFFFFFF, not a 64-bit value with all bits set.
    m_engineHolder->enableScreenCapture(WId(quint32(m_targetWindow)), CaptureFrameRate, nullptr, true, 0);
}

// Can be called again by a later check while the helper is still shutting down; requestExit
// ignores the repeat.
void MainWindow::onClientExit()
{
    stopCaptureAndLeave();
    requestExit();
}

void MainWindow::stopCaptureAndLeave()
{
    stopCapture();
    m_engineHolder->leaveChannel();
}

// The same call as in pushShareWnd with the enable flag false. It is also made when no capture was
// started, as on the first join.
void MainWindow::stopCapture()
{
    m_engineHolder->enableScreenCapture(WId(quint32(m_targetWindow)), CaptureFrameRate, nullptr, false, 0);
}

void MainWindow::requestExit()
{
    // A close command and the loss of the main program can both ask for the end; the flag lets
    // exitRequested go out once.
    if (m_exitRequested)
        return;
    m_exitRequested = true;
    // Queued, so that the answer to the command that asked for it goes out first.
    QMetaObject::invokeMethod(
        this, [this]() { emit exitRequested(0); }, Qt::QueuedConnection);
}
