/*
 * Draws one user's video tile and turns clicks and menu choices into signals or engine calls. The
 * uid given at construction decides the branch: the teacher's tile switches local audio on the
 * engine itself, a student's tile only emits a request carrying its uid. The tile's own look
 * follows when muteMic() and muteVideo() are called. Volume levels are stored by setVolumeState()
 * and shown by a one-second timer, while a second timer moves the loading dots. paintEvent() picks
 * what to draw from the mute and loading flags.
 */
#include "agorarenderview.h"
#include "ui_agorarenderview.h"

#include "agoraengineholder.h"
#include "agoramanager.h"
#include "videotileservices.h"

#include "core/kvmenu.h"

#include "platform/rtc/irtcengine.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QMenu>
#include <QPainter>
#include <QStyle>

AgoraRenderView::AgoraRenderView(QWidget *parent, const QString &name, int uid)
    : QWidget(parent)
    , ui(std::make_unique<Ui::AgoraRenderView>())
    , m_name(name)
    , m_uid(uid)
    , m_volumeTimer(this)
    , m_loadingTimer(this)
{
    // This has to come first, since it creates the child widgets used below. It also connects
    // on_btnMore_clicked() and on_btnMic_clicked() by their names, so renaming a button or its
    // slot breaks the click without a compile error.
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->labelName->setText(name);

    if (isTeacher()) {
        ui->widgetBottomBar->hide();
    } else {
        setFixedSize(320, 180);
        ui->widgetBottomBar->show();
    }

    ui->btnCamera->setEnabled(false);
    ui->btnMore->hide();
    m_audioMuted = false;
    m_videoMuted = false;
    // Microphone states are strings: "-2" is muted, "-1" is open with no level, "0" to "2" are
    // levels.
    setMicState(QStringLiteral("-1"));
    ui->btnCamera->setProperty("mute", false);
    refreshStyle(ui->btnCamera);

    setContextMenuPolicy(Qt::DefaultContextMenu);
    m_menu = new KvMenu(this);
    // The tile owns the actions: each rebuild clears the menu, which would
    // delete actions of its own.
    auto addAction = [this](const QString &text, void (AgoraRenderView::*slot)()) {
        // The second argument makes the tile the parent, so the action lives as long as the tile.
        QAction *action = new QAction(text, this);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_enableAudioAllAction = addAction(tr("Enable Audio All"), &AgoraRenderView::onEnableAudioAll);
    m_muteAudioAllAction = addAction(tr("Mute Audio All"), &AgoraRenderView::onMuteAudioAll);
    m_finishAllAction = addAction(tr("Finish all"), &AgoraRenderView::onFinishAll);
    m_openCameraAction = addAction(tr("Open Teacher Camera"), &AgoraRenderView::onOpenCamera);
    m_closeCameraAction = addAction(tr("Close Teacher Camera"), &AgoraRenderView::onCloseCamera);
    m_cancelSpeakingAction = addAction(tr("Cancel Speaking"), &AgoraRenderView::onCancelSpeaking);
    m_enableStudentAudioAction = addAction(tr("Enable Student Audio"), &AgoraRenderView::onEnableAudioStudent);
    m_muteStudentAudioAction = addAction(tr("Mute Student Audio"), &AgoraRenderView::onMuteAudioStudent);
    connect(m_menu, &QMenu::aboutToHide, this, &AgoraRenderView::onMenuHide);

    m_volumeTimer.setObjectName(QStringLiteral("volumeTimer"));
    m_loadingTimer.setObjectName(QStringLiteral("loadingTimer"));
    m_loadingTimer.setInterval(500);
    connect(&m_volumeTimer, &QTimer::timeout, this, &AgoraRenderView::onUpdateVolumeImage);
    connect(&m_loadingTimer, &QTimer::timeout, this, &AgoraRenderView::onLoadingTextUpdate);

    VideoTileServices *services = VideoTileServices::instance();
    if (isTeacher()) {
        m_headPicture = services->pixmapForUrl(services->teacherPicture());
        // The teacher's tile waits for no remote sound, so it starts without the loading text and
        // is not connected to the first-audio signal.
        m_loading = false;
    } else {
        // A relative "thumb", as the school's server sends it, loads no picture: studentThumb completes it.
        m_headPicture = services->pixmapForUrl(services->studentThumb(uid));
        connect(AgoraManager::instance(), &AgoraManager::firstRemoteAudioFrame, this,
                &AgoraRenderView::onFirstRemoteAudioFrame);
        m_loading = true;
        m_loadingTimer.start();
    }
    // Guarantees that paintEvent() has a picture to centre when the user's own cannot be loaded.
    if (m_headPicture.isNull())
        m_headPicture = services->defaultPixmap();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
AgoraRenderView::~AgoraRenderView() = default;

// Asking for winId() makes Qt create a native window for the frame if it has none yet.
WId AgoraRenderView::videoWinId() const
{
    return ui->frameMain->winId();
}

// Muting stops the volume timer. Unmuting shows "-1" and leaves the timer stopped until the next
// setVolumeState() starts it again.
void AgoraRenderView::muteMic(bool mute)
{
    qDebug().nospace() << "[AgoraRenderView] muteMic: " << mute << " uid: " << m_uid;
    m_audioMuted = mute;
    if (mute)
        m_volumeTimer.stop();
    setMicState(mute ? QStringLiteral("-2") : QStringLiteral("-1"));
    if (m_videoMuted)
        repaint();
}

// The bottom bar follows the mute state: shown over the head picture, hidden when video returns.
// This holds for the teacher's tile too, whose bar starts hidden.
void AgoraRenderView::muteVideo(bool mute)
{
    qDebug().nospace() << "[AgoraRenderView] muteVideo: " << mute << " uid: " << m_uid;
    m_videoMuted = mute;
    ui->btnCamera->setProperty("mute", mute);
    refreshStyle(ui->btnCamera);
    setBottomInfoVisible(mute);
}

void AgoraRenderView::setLoading(bool loading)
{
    m_loading = loading;
    if (!loading)
        m_loadingTimer.stop();
}

void AgoraRenderView::setBottomInfoVisible(bool visible)
{
    qDebug().nospace() << "--setBottomInfoVisible--uid: " << m_uid << " visible: " << visible;
    ui->widgetBottomBar->setVisible(visible);
}

void AgoraRenderView::setMoreButtonVisible(bool visible)
{
    ui->btnMore->setVisible(visible);
}

// Only stores the level; the timer draws it. Before the class has started the level is kept but
// not shown.
void AgoraRenderView::setVolumeState(int state)
{
    m_volumeState = state;
    if (!VideoTileServices::instance()->isClassStarted()) {
        m_volumeTimer.stop();
        return;
    }
    // A running timer is not restarted, because reports arriving faster than once a second would
    // push the tick back each time and the level would never be drawn.
    if (!m_volumeTimer.isActive())
        m_volumeTimer.start(1000);
}

void AgoraRenderView::resetMicState()
{
    m_volumeTimer.stop();
    setMicState(QStringLiteral("-1"));
    repaint();
}

// Built afresh from the current flags, so a toggle entry offers the opposite of the present state:
// a muted student gets the enable action.
void AgoraRenderView::rebuildMenu()
{
    m_menu->clear();
    if (isTeacher()) {
        m_menu->addAction(m_allStudentsMuted ? m_enableAudioAllAction : m_muteAudioAllAction);
        m_menu->addAction(m_finishAllAction);
    } else {
        m_menu->addAction(m_cancelSpeakingAction);
        m_menu->addAction(m_audioMuted ? m_enableStudentAudioAction : m_muteStudentAudioAction);
    }
}

void AgoraRenderView::onEnableAudioAll()
{
    // Set before the signal, so a slot that rebuilds the menu already sees the new state.
    m_allStudentsMuted = false;
    emit enableAudioAll();
}

void AgoraRenderView::onMuteAudioAll()
{
    m_allStudentsMuted = true;
    emit disableAudioAll();
}

void AgoraRenderView::onFinishAll()
{
    emit finishAll();
}

void AgoraRenderView::onOpenCamera()
{
    emit openTeacherCamera();
}

void AgoraRenderView::onCloseCamera()
{
    emit closeTeacherCamera();
}

void AgoraRenderView::onCancelSpeaking()
{
    emit cancelSpeaking(m_uid);
}

// For a student nothing changes on the tile here; it stays muted until someone calls
// muteMic(false).
void AgoraRenderView::onEnableAudioStudent()
{
    if (isTeacher())
        muteLocalAudio(false);
    else
        emit enableAudioStudent(m_uid);
}

void AgoraRenderView::onMuteAudioStudent()
{
    if (isTeacher())
        muteLocalAudio(true);
    else
        emit disableAudioStudent(m_uid);
}

void AgoraRenderView::onMenuHide() {}

void AgoraRenderView::onUpdateVolumeImage()
{
    updateVolumeImg(m_volumeState);
}

void AgoraRenderView::onLoadingTextUpdate()
{
    // Cycles 0, 1, 2, and paintEvent() draws one dot more than the count: after 2 comes 0, so
    // three dots are followed by one.
    m_loadingDots = (m_loadingDots + 1) % 3;
    repaint();
}

void AgoraRenderView::updateVolumeImg(int state)
{
    // A level never covers a muted microphone: the engine goes on reporting
    // the teacher's level (as uid 0) every second with local audio off, and
    // the next tick would show the open microphone over the muted one.
    const int shown = m_audioMuted ? -2 : state;
    // A value outside -2 to 2 keeps the previous icon: 3 on an open microphone changes nothing,
    // while on a muted one it has already become -2.
    if (shown >= -2 && shown <= 2)
        ui->btnMic->setProperty("state", QString::number(shown));
    refreshStyle(ui->btnMic);
    if (m_videoMuted)
        repaint();
}

// The signal reaches every student tile, so each one filters by its own uid.
void AgoraRenderView::onFirstRemoteAudioFrame(rtc::uid_t uid)
{
    if (int(uid) != m_uid)
        return;
    m_loading = false;
    m_loadingTimer.stop();
}

void AgoraRenderView::on_btnMore_clicked() {}

// Asks for the opposite of the current state. The teacher's tile ignores the click.
void AgoraRenderView::on_btnMic_clicked()
{
    if (isTeacher())
        return;
    qDebug() << "[AgoraRenderView] on_btnMic_clicked...audioMute:" << m_audioMuted;
    if (m_audioMuted)
        onEnableAudioStudent();
    else
        onMuteAudioStudent();
}

void AgoraRenderView::mousePressEvent(QMouseEvent *event)
{
    // A press on a tile does nothing and goes no further.
    Q_UNUSED(event)
}

void AgoraRenderView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setBrush(QColor(QStringLiteral("#D2D5D4")));
    painter.drawRect(0, 0, width(), height());
    // A muted camera wins over loading, so the head picture shows even before the first sound. A
    // picture 100 pixels wide on a 320 pixel tile starts at x = 110; a larger one gets a negative
    // offset and is cropped evenly on both sides.
    if (m_videoMuted) {
        painter.drawPixmap((width() - m_headPicture.width()) / 2, (height() - m_headPicture.height()) / 2,
                           m_headPicture);
    } else if (m_loading) {
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPixelSize(16);
        painter.setFont(font);
        painter.setPen(QColor(QStringLiteral("#666666")));
        painter.drawText(rect(), Qt::AlignCenter, tr("loading") + QString(m_loadingDots + 1, QLatin1Char('.')));
    }
    // Ended before the base class runs, so that no painter is still active on the widget.
    painter.end();
    QWidget::paintEvent(event);
}

void AgoraRenderView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!VideoTileServices::instance()->isClassInProgress())
        return;
    // Rebuilt on each opening, since mute flags may have changed since the last one. exec() then
    // blocks in its own event loop until the menu closes.
    rebuildMenu();
    m_menu->exec(event->globalPos());
}

void AgoraRenderView::setMicState(const QString &state)
{
    ui->btnMic->setProperty("state", state);
    refreshStyle(ui->btnMic);
}

// The tile changes only after the engine returns 0, so a failed call or a missing engine leaves
// the icon showing the state still in force.
void AgoraRenderView::muteLocalAudio(bool mute)
{
    rtc::IRtcEngine *engine = AgoraEngineHolder::getEngine();
    if (!engine) {
        qWarning() << "[AgoraRenderView] no video engine, local audio unchanged";
        return;
    }
    const int result = engine->muteLocalAudioStream(mute);
    qDebug() << (mute ? "MuteLocalAudio true...err:" : "MuteLocalAudio false...err:") << result;
    if (result == 0)
        muteMic(mute);
}

// Qt does not re-evaluate style sheet rules when a dynamic property changes, so each setProperty()
// on a button must be followed by this unpolish and polish.
void AgoraRenderView::refreshStyle(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}
