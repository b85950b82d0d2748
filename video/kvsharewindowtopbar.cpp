#include "kvsharewindowtopbar.h"
#include "ui_kvsharewindowtopbar.h"

#include "kvsharetopshowbar.h"
#include "sharewindowkeys.h"

#include "core/kvconfirmdialog.h"
#include "core/kvopaqueshape.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

KvShareWindowTopBar::KvShareWindowTopBar(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::KvShareWindowTopBar)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    // Its picture is a little translucent (235 of 255): only its edges go.
    KvOpaqueShape::follow(this, 200);
    ui->Btn_link->setProperty("aboveTip", false);
    ui->Btn_transcribe->hide();
    ui->Btn_note->hide();
    ui->Btn_pause->hide();
    setFixedWidth(800);

    m_hideTimer.setInterval(HideIntervalMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &KvShareWindowTopBar::hideTopToolBar);
    m_titleBar = new KvShareTopShowBar;
    connect(m_titleBar, &KvShareTopShowBar::hideMiniToolBar, this, &KvShareWindowTopBar::onHideMiniToolBar);
}

KvShareWindowTopBar::~KvShareWindowTopBar()
{
    m_hideTimer.stop();
    // The title bar, once made, stays until the program ends.
    delete ui;
}

void KvShareWindowTopBar::setMainWindow(QWidget *window)
{
    m_mainWindow = window;
    if (m_titleBar)
        m_titleBar->setMainWindow(window);
}

void KvShareWindowTopBar::initUi(const QString &title)
{
    m_sharing = true;
    ui->Btn_exitClass->setEnabled(true);
    if (m_titleBar)
        m_titleBar->initTitle(title);
    m_hideTimer.start(HideIntervalMs);
    m_autoHide = true;
    emit docksPrepareRequested();
}

void KvShareWindowTopBar::showMiniToolBar()
{
    show();
    if (!m_titleBar)
        return;
    hangTitleBar(height());
    m_titleBar->show();
}

void KvShareWindowTopBar::hangTitleBar(int y)
{
    m_titleBar->move(x() + (width() - m_titleBar->width()) / 2, y);
}

void KvShareWindowTopBar::slideTo(int y)
{
    auto *animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(SlideMs);
    animation->setStartValue(geometry());
    animation->setEndValue(QRect(x(), y, width(), height()));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void KvShareWindowTopBar::hideTopToolBar()
{
    if (!m_autoHide)
        return;
    slideTo(1 - height());
    if (m_sharing && m_titleBar) {
        hangTitleBar(1);
        m_titleBar->show();
    } else if (!m_sharing) {
        qCritical() << "This is a critical message at KvShareWindowTopBar::hideWidget()";
    }
}

void KvShareWindowTopBar::showTopToolBar()
{
    slideTo(0);
    if (m_sharing && m_titleBar) {
        hangTitleBar(height());
        m_titleBar->show();
    } else if (!m_sharing) {
        qCritical() << "This is a critical message at KvShareWindowTopBar::showWidget()";
    }
}

void KvShareWindowTopBar::enterEvent(QEvent *event)
{
    m_hideTimer.stop();
    showTopToolBar();
    QWidget::enterEvent(event);
}

void KvShareWindowTopBar::leaveEvent(QEvent *event)
{
    hideTopToolBar();
    QWidget::leaveEvent(event);
}

void KvShareWindowTopBar::hideMiniToolBar()
{
    // The hide timer runs on: only the mouse on the bar or the bar's end
    // stops it, and the next share starts it again.
    m_sharing = false;
    hide();
    if (m_titleBar)
        m_titleBar->hide();
    else
        qCritical() << "This is a critical message at KvShareWindowTopBar::hideWindow()";
    // Every end of a share comes here, and the panels go with the bars: the
    // chat panel, kept on top, stayed over the class page when the shared
    // window closed, as only the stop, the exit and the class's end hid it.
    hideDockWidets();
    emit sendStopShared();
}

void KvShareWindowTopBar::onHideMiniToolBar()
{
    hideMiniToolBar();
}

void KvShareWindowTopBar::hideDockWidets()
{
    emit docksHideRequested();
}

void KvShareWindowTopBar::setShareHandle(quint32 window)
{
    if (m_titleBar)
        m_titleBar->setShareHandle(window);
    else
        qCritical() << "This is a critical message at KvShareWindowTopBar::setShareHandle";
}

void KvShareWindowTopBar::setTitle(const QString &title)
{
    if (m_titleBar)
        m_titleBar->setTitle(title);
}

void KvShareWindowTopBar::setExitEnabled(bool enabled)
{
    ui->Btn_exitClass->setEnabled(enabled);
}

void KvShareWindowTopBar::onCameraMenuHide()
{
    m_autoHide = true;
}

void KvShareWindowTopBar::onMicMenuHide()
{
    m_autoHide = true;
}

void KvShareWindowTopBar::on_Btn_mic_clicked()
{
    // The main window pops the menu; the bar stays down until it closes.
    m_autoHide = false;
}

void KvShareWindowTopBar::on_Btn_video_clicked()
{
    m_autoHide = false;
}

void KvShareWindowTopBar::on_Btn_link_clicked()
{
    emit copyLinkRequested(ui->Btn_link);
    emit copylink();
}

void KvShareWindowTopBar::on_Btn_students_clicked()
{
    emit studentDockRequested();
}

void KvShareWindowTopBar::on_Btn_discuss_clicked()
{
    emit chatDockRequested();
}

void KvShareWindowTopBar::on_Btn_exitClass_clicked()
{
    KvConfirmDialog dialog(tr("tip"), tr("exit class?"), this);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        dialog.adjustSize();
        dialog.move((area.width() - dialog.width()) / 2, (area.height() - dialog.height()) / 2);
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The panels go with the bars.
    hideMiniToolBar();
    if (m_mainWindow) {
        m_mainWindow->activateWindow();
        m_mainWindow->raise();
        m_mainWindow->show();
    }
    emit sendExitRoom();
    ui->Btn_exitClass->setEnabled(false);
}

void KvShareWindowTopBar::keyPressEvent(QKeyEvent *event)
{
    if (isSwallowedShareKey(event))
        return;
    QWidget::keyPressEvent(event);
}

void KvShareWindowTopBar::closeEvent(QCloseEvent *event)
{
    // The bar lives as long as the picker; a share ends by its exit or the
    // title bar's stop.
    if (isWindowManagerClose(event)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
