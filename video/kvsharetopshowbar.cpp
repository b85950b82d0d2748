/*
 * Ends a share from its stop button: hideMiniToolBar goes out first, then the main window comes
 * forward, then the stop command is sent with the handle kept by setShareHandle. The handle and
 * the main window must therefore be set before the button is pressed.
 */
#include "kvsharetopshowbar.h"
#include "ui_kvsharetopshowbar.h"

#include "sharewindowkeys.h"

#include "core/kvopaqueshape.h"
#include "platform/capturecommand.h"
#include "platform/capturecommandsender.h"

#include <QDebug>

using platform::CaptureCommand;
using platform::CaptureCommandSender;

KvShareTopShowBar::KvShareTopShowBar(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::KvShareTopShowBar)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    // Its picture is a little translucent (240 of 255): only its edges go.
    KvOpaqueShape::follow(this, 200);
    setCursor(Qt::PointingHandCursor);
}

KvShareTopShowBar::~KvShareTopShowBar()
{
    delete ui;
}

void KvShareTopShowBar::setTitle(const QString &title)
{
    qDebug().noquote() << "[KvShareTopShowBar] setTitle:" << title;
    ui->label_title->setText(title);
    m_title = title;
}

void KvShareTopShowBar::initTitle(const QString &title)
{
    ui->label_title->setText(title);
    ui->btnStop->setEnabled(true);
    qDebug().noquote() << "KvShareTopShowBar title" << m_title;
}

void KvShareTopShowBar::on_btnStop_clicked()
{
    qDebug() << "[KvShareTopShowBar] on_btnStop_clicked...";
    // KvShareWindowTopBar answers this signal at once by hiding both bars and emitting
    // sendStopShared, which halts the picker's timers. The check for a vanished window is thus off
    // before the helper hears of the stop.
    emit hideMiniToolBar();
    if (m_mainWindow) {
        m_mainWindow->activateWindow();
        m_mainWindow->raise();
        m_mainWindow->show();
    }
    notifyStopShareWnd(m_shareHandle);
}

void KvShareTopShowBar::notifyStopShareWnd(quint32 window)
{
    const auto result = CaptureCommandSender::send(CaptureCommand::StopShareWindow, CaptureCommand::windowText(window));
    qDebug() << "notifyStopShareWnd hwnd:" << CaptureCommandSender::resultName(result);
}

void KvShareTopShowBar::keyPressEvent(QKeyEvent *event)
{
    if (isSwallowedShareKey(event))
        return;
    QWidget::keyPressEvent(event);
}

void KvShareTopShowBar::closeEvent(QCloseEvent *event)
{
    // The title bar stays for every share; its stop button ends one.
    if (isWindowManagerClose(event)) {
        // Accepting the close would delete the bar, as WA_DeleteOnClose is set.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
