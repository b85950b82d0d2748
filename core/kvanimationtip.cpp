#include "kvanimationtip.h"

#include "kvopaqueshape.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int kFadeMs = 500;
// The body, #79 laid twice over itself: about 185 of 255.
constexpr int BodyAlpha = 160;
} // namespace

KvAnimationTip::KvAnimationTip(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(this))
    , m_animation(new QPropertyAnimation(this, "windowOpacity", this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A notice needs no answer and never takes the keyboard: while a window
    // was shared, a window manager made the toast the active window, and
    // what the teacher typed into the chat panel went to it until it faded.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    // Its body is translucent by design and stays; only its corners go.
    KvOpaqueShape::follow(this, BodyAlpha);
    setAttribute(Qt::WA_DeleteOnClose);
    m_label->setStyleSheet(QStringLiteral("color: #fff; font: 20px \"Microsoft YaHei\";"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_label);

    // A faded-out toast would otherwise stay as an invisible window on top
    // of the class, taking clicks, until its parent goes.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        if (m_animation->endValue().toDouble() == 0.0)
            close();
    });
}

KvAnimationTip *KvAnimationTip::ShowTip(const QString &text, int ms, QWidget *parent)
{
    auto *tip = new KvAnimationTip(parent);
    tip->showText(text, ms);
    return tip;
}

int KvAnimationTip::fadeOutDelay(int ms)
{
    return (ms < 1001 ? 3000 : ms) - 1000;
}

void KvAnimationTip::showText(const QString &text, int ms)
{
    m_label->setText(text);
    m_label->ensurePolished();
    const QSize textSize = m_label->fontMetrics().size(0, text);
    setFixedSize(textSize.width() + 40, textSize.height() + 40);

    const QWidget *over = parentWidget();
    const QRect area = over ? QRect(over->mapToGlobal(QPoint(0, 0)), over->size())
                            : QGuiApplication::primaryScreen()->geometry();
    move(area.topLeft() + QPoint((area.width() - width()) / 2, (area.height() - height()) / 2));
    show();

    m_animation->stop();
    m_animation->setDuration(kFadeMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->start();

    QTimer::singleShot(fadeOutDelay(ms), this, &KvAnimationTip::onHide);
}

void KvAnimationTip::onHide()
{
    m_animation->stop();
    m_animation->setDuration(kFadeMs);
    m_animation->setStartValue(1.0);
    m_animation->setEndValue(0.0);
    m_animation->start();
}

void KvAnimationTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(QStringLiteral("#792a2a2a")));
    painter.setPen(Qt::transparent);
    const QRectF area(0, 0, width() - 1, height() - 1);
    painter.drawRoundedRect(area, 4, 4);
    // Laid over itself on purpose: the doubled translucent colour is the look.
    QPainterPath path;
    path.addRoundedRect(area, 4, 4);
    painter.fillPath(path, painter.brush());
}
