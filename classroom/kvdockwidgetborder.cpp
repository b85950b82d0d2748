/*
 * Docks a floating panel at a screen edge and slides it in and out. A mouse release stores the
 * touched edge in m_hideSide. The enter and leave events slide the panel by that stored side, so
 * nothing moves until a release has found an edge.
 */
#include "kvdockwidgetborder.h"
#include "ui_kvdockwidgetborder.h"

#include "core/kvframelesshelper.h"
#include "core/kvopaqueshape.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QStatusBar>

KvDockWidgetBorder::KvDockWidgetBorder(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::KvDockWidgetBorder)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    KvOpaqueShape::follow(this);
    // The panel may be dragged past the screen's edge, to hide there.
    new KvFramelessHelper(this, true);
}

// Defined here, where the Ui class is complete, because the unique_ptr has to delete it.
KvDockWidgetBorder::~KvDockWidgetBorder() = default;

void KvDockWidgetBorder::addContentWidget(QWidget *widget)
{
    ui->verticalLayout->addWidget(widget);
    // A frameless window has no border to resize by, so the status bar is there for its size grip.
    // Each call adds another one.
    auto *grip = new QStatusBar(this);
    grip->setMaximumHeight(10);
    grip->setStyleSheet(QStringLiteral("QStatusBar::item{border: 0px}"));
    ui->verticalLayout->addWidget(grip);
}

QFrame *KvDockWidgetBorder::frame() const
{
    return ui->frame;
}

int KvDockWidgetBorder::hideSideFor(const QRect &geometry, int desktopWidth)
{
    // The order settles the corners: a panel at (0, 0) docks at the top. With a 1920 px desktop, x
    // 1620 and width 300 reach 1920, which gives HideRight.
    if (geometry.y() <= 0)
        return HideTop;
    if (geometry.x() + geometry.width() >= desktopWidth)
        return HideRight;
    if (geometry.x() <= 0)
        return HideLeft;
    return HideNone;
}

QPoint KvDockWidgetBorder::slideTarget(int hideSide, bool shown, const QRect &geometry, int desktopWidth)
{
    switch (hideSide) {
    case HideTop:
        // At 500 px height the hidden panel goes to y -495, which leaves rows 0 to 4 on screen.
        // Shown, it sits at -5, so a release there still counts as the top edge.
        return QPoint(geometry.x(), shown ? -5 : 5 - geometry.height());
    case HideLeft:
        return QPoint(shown ? -5 : 5 - geometry.width(), geometry.y());
    case HideRight:
        return QPoint(shown ? desktopWidth + 5 - geometry.width() : desktopWidth - 5, geometry.y());
    default:
        return geometry.topLeft();
    }
}

void KvDockWidgetBorder::mouseReleaseEvent(QMouseEvent *event)
{
    m_hideSide = hideSideFor(geometry(), QApplication::desktop()->width());
    QWidget::mouseReleaseEvent(event);
}

void KvDockWidgetBorder::keyPressEvent(QKeyEvent *event)
{
    // Neither key closes a dock.
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier))
        return;
    QWidget::keyPressEvent(event);
}

void KvDockWidgetBorder::closeEvent(QCloseEvent *event)
{
    // A window manager's close is its Alt+F4 (or its close button), which
    // the key handler never sees: it leaves the dock as the key does. The
    // panel's own close button hides it.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void KvDockWidgetBorder::slide(bool shown)
{
    if (m_hideSide == HideNone)
        return;
    auto *animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(100);
    // Starting at the current geometry lets a slide turn round midway without a jump.
    animation->setStartValue(geometry());
    animation->setEndValue(QRect(slideTarget(m_hideSide, shown, geometry(), QApplication::desktop()->width()), size()));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void KvDockWidgetBorder::enterEvent(QEvent *event)
{
    slide(true);
    QWidget::enterEvent(event);
}

void KvDockWidgetBorder::leaveEvent(QEvent *event)
{
    slide(false);
    QWidget::leaveEvent(event);
}
