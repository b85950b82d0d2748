/*
 * Takes its area from the parent's rect at construction, on each Show() and whenever the filtered
 * parent resizes. Show and hide events alone drive the movie, so plain show() and hide() start and
 * stop it too.
 */
#include "kvwaitingmask.h"

#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QVBoxLayout>

KvWaitingMask::KvWaitingMask(QWidget *parent)
    : QWidget(parent)
    , m_movie(new QMovie(QStringLiteral(":/img/loading.gif"), QByteArray(), this))
    , m_animation(new QLabel(this))
{
    setObjectName(QStringLiteral("KvWaitingMask"));
    m_animation->setFixedSize(48, 48);
    m_animation->setAlignment(Qt::AlignCenter);
    m_animation->setMovie(m_movie);
    // The page's own style sheet must not paint a box behind the spinner.
    m_animation->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_animation, 0, Qt::AlignCenter);

    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

void KvWaitingMask::Show()
{
    // A child's geometry is in parent coordinates: an 800x600 parent at (30, 40) gives (0, 0, 800,
    // 600).
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    raise();
    show();
}

bool KvWaitingMask::isAnimating() const
{
    return m_movie->state() == QMovie::Running;
}

bool KvWaitingMask::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base filter returns false, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void KvWaitingMask::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_movie->start();
}

void KvWaitingMask::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_movie->stop();
}

void KvWaitingMask::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Alpha 160 of 255 lets the page show through: a black pixel beneath turns grey 160.
    painter.fillRect(rect(), QColor(255, 255, 255, 160));
}
