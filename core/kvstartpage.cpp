/*
 * Draws a frameless splash window of fixed size whose timer turns the waiting picture. Each tick
 * advances the angle and repaints the whole window, with picture and text centred as one group.
 */
#include "kvstartpage.h"

#include <QFontMetrics>
#include <QPainter>

KvStartPage::KvStartPage(QWidget *parent)
    : QWidget(parent)
    , m_background(QStringLiteral(":/img/start_page.png"))
    , m_waiting(QStringLiteral(":/img/start_page_waiting.png"))
    , m_text(QStringLiteral("Orbel正在努力加载中,请耐心等待..."))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvStartPage"));
    resize(600, 418);
    setMinimumSize(600, 418);
    setMaximumSize(600, 418);
    setWindowTitle(QStringLiteral("Form"));

    QFont textFont = font();
    textFont.setPixelSize(20);
    setFont(textFont);
    m_textWidth = QFontMetrics(textFont).horizontalAdvance(m_text);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    connect(&m_timer, &QTimer::timeout, this, &KvStartPage::Rotate);
    m_timer.start(120);
}

void KvStartPage::Rotate()
{
    // The angle runs from 0 to 330 and wraps to 0; at 120 ms a step, a turn takes 1.44 seconds.
    m_angle = (int(m_angle) + 30) % 360;
    repaint();
}

void KvStartPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_background);

    const int waitingWidth = m_waiting.width();
    const int waitingHeight = m_waiting.height();
    // With a 345 pixel text and a 40 pixel picture, left is (600 - 15 - 345 - 40) / 2 = 100, and
    // the text starts at 155.
    const int left = (width() - 15 - m_textWidth - waitingWidth) / 2;

    painter.save();
    // The origin moves to the picture's centre so that it spins in place; restore() keeps the text
    // and frame upright.
    painter.translate(left + waitingWidth / 2, 360 + waitingHeight / 2);
    painter.rotate(m_angle);
    painter.drawPixmap(-waitingWidth / 2, -waitingHeight / 2, m_waiting);
    painter.restore();

    painter.setPen(QColor(QStringLiteral("#88888888")));
    painter.drawText(QRect(QPoint(left + waitingWidth + 15, 360), QPoint(width() - left, 360 + waitingHeight)), m_text);

    painter.setPen(QColor(QStringLiteral("#44888888")));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
