#include "kvchatmessage.h"

#include "core/kvimagehelper.h"

#include <QFontMetricsF>
#include <QtMath>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <QVBoxLayout>

namespace {

QFont chatFont(const QFont &base, int pixelSize)
{
    QFont font(base);
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(pixelSize);
    return font;
}

// Wrapped at word boundaries, or anywhere when a word is wider than the line.
void drawWrapped(QPainter *painter, const QRect &rect, const QString &text, Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter->drawText(QRectF(rect), text, option);
}

} // namespace

QSize ChatBubbleLayout::measureText(const QString &text, const QFontMetricsF &metrics) const
{
    int lines = 0;
    qreal widest = 0;
    if (!text.contains(QLatin1Char('\n'))) {
        widest = metrics.horizontalAdvance(text);
        if (widest > textWidth) {
            lines = int(widest / textWidth + 0.99);
            widest = textWidth;
        }
    } else {
        // Every line of its own, a line wider than the bubble on as many
        // rows as it needs.
        const QStringList parts = text.split(QLatin1Char('\n'));
        lines = parts.size() - 1;
        for (const QString &part : parts) {
            const qreal width = metrics.horizontalAdvance(part);
            widest = qMax(widest, width);
            if (width > textWidth) {
                widest = textWidth;
                lines += int(width / textWidth + 0.99);
            }
        }
    }
    // Rounded up: a bubble a fraction of a pixel narrower than its text
    // wraps the last word onto a line it has no room for.
    return QSize(sideSpace + qCeil(widest), (lines + 3) * lineHeight);
}

ChatBubbleLayout ChatBubbleLayout::compute(int rowWidth, const QString &text, const QString &senderName,
                                           const QFontMetricsF &metrics)
{
    ChatBubbleLayout layout;
    layout.bubbleWidth = rowWidth - 92;
    // A row narrower than the bubble's margins still lays out, one character a row.
    layout.textWidth = qMax(1, layout.bubbleWidth - 24);
    layout.sideSpace = rowWidth - layout.textWidth;
    layout.lineHeight = int(metrics.lineSpacing());
    const int lh = layout.lineHeight;
    layout.avatarRect = QRect(10, 5, 47, 47);
    const QSize size = layout.measureText(text, metrics);
    const int h = qMax(size.height(), 30) + 10;
    layout.arrowRect = QRect(62, lh / 2, 6, h - lh);
    layout.nameRect = QRect(62, 4, int(metrics.horizontalAdvance(senderName)) + 2, lh);
    if (size.width() < layout.textWidth + layout.sideSpace) {
        layout.bubbleRect = QRect(68, lh + 8, size.width() - layout.sideSpace + 24, h - lh - 20);
        layout.textRect = layout.bubbleRect.adjusted(12, 5, -12, -5);
    } else {
        layout.bubbleRect = QRect(68, lh + 10, qMax(1, layout.bubbleWidth), h - lh - 20);
        layout.textRect = layout.bubbleRect.adjusted(12, 2, -12, -2);
    }
    layout.sizeHint = QSize(size.width(), h);
    return layout;
}

KvChatMessage::KvChatMessage(QWidget *parent)
    : QWidget(parent)
    , m_ownAvatar(QStringLiteral(":/img/chat/default.png"))
    , m_otherAvatar(QStringLiteral(":/img/chat/default.png"))
    , m_systemLabel(new QLabel(this))
{
    setFont(chatFont(font(), 14));
    m_systemLabel->setAlignment(Qt::AlignCenter);
    m_systemLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_systemLabel->setStyleSheet(QStringLiteral("QLabel{color:rgb(153,153,153);font: 12px \"微软雅黑\";}"));
    m_systemLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    m_systemLabel->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_systemLabel);
}

QSize KvChatMessage::measure(const QString &text)
{
    m_text = text;
    m_layout = ChatBubbleLayout::compute(width(), text, m_senderName, QFontMetricsF(font()));
    return m_layout.sizeHint;
}

QSize KvChatMessage::measureText(const QString &text) const
{
    return m_layout.measureText(text, QFontMetricsF(font()));
}

void KvChatMessage::setContent(const QString &text, const QString &time, int kind)
{
    m_text = text;
    m_kind = kind;
    m_time = time;
    m_timeText = time;
    if (kind == SystemRow) {
        // System lines are the classroom's own rich text with the names in
        // them escaped: a line holding only an escaped name is rich text too.
        m_systemLabel->setTextFormat(Qt::RichText);
        m_systemLabel->setText(text);
        m_systemLabel->show();
    } else {
        m_systemLabel->hide();
    }
    update();
}

void KvChatMessage::setOwnAvatar(const QPixmap &pixmap)
{
    m_ownAvatar = roundAvatar(pixmap);
}

void KvChatMessage::setOtherAvatar(const QPixmap &pixmap)
{
    m_otherAvatar = roundAvatar(pixmap);
}

QFont KvChatMessage::rowFont(const QFont &base)
{
    return chatFont(base, 14);
}

QPixmap KvChatMessage::roundAvatar(const QPixmap &pixmap)
{
    return KvImageHelper::GetRoundPixmap(pixmap, 3, 101, QColor(QStringLiteral("#F8F9FC")));
}

void KvChatMessage::paintEvent(QPaintEvent *)
{
    if (m_kind == SystemRow)
        return;
    QPainter painter(this);
    Row row;
    row.kind = m_kind;
    row.text = m_text;
    row.time = m_timeText;
    row.senderName = m_senderName;
    row.avatar = m_kind == OwnRow ? m_ownAvatar : m_otherAvatar;
    row.layout = m_layout;
    paintRow(&painter, rect(), row, font());
}

void KvChatMessage::paintRow(QPainter *painter, const QRect &rect, const Row &row, const QFont &font)
{
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->translate(rect.topLeft());
    const QRect area(QPoint(0, 0), rect.size());
    if (row.kind == SystemRow) {
        painter->restore();
        return;
    }
    if (row.kind == TimeRow) {
        painter->setPen(QColor(153, 153, 153));
        painter->setFont(chatFont(font, 12));
        drawWrapped(painter, area, row.time, Qt::AlignCenter);
        painter->restore();
        return;
    }
    const bool own = row.kind == OwnRow;
    const QColor border(own ? QStringLiteral("#d6eaf8") : QStringLiteral("#E5E5E5"));
    const QColor fill(own ? QStringLiteral("#d6eaf8") : QStringLiteral("#ffffff"));
    const ChatBubbleLayout &l = row.layout;

    painter->drawPixmap(l.avatarRect, row.avatar);

    painter->setPen(Qt::NoPen);
    painter->setBrush(border);
    painter->drawRoundedRect(l.bubbleRect.adjusted(-1, -1, 1, 1), 4, 4);
    painter->setBrush(fill);
    painter->drawRoundedRect(l.bubbleRect, 4, 4);

    const int x = l.arrowRect.x();
    const QPolygon arrow({QPoint(x, 35), QPoint(x + 6, 30), QPoint(x + 6, 40)});
    painter->setPen(fill);
    painter->drawPolygon(arrow);
    painter->setPen(border);
    painter->drawLine(QPoint(x, 35), QPoint(x + 6, 30));
    painter->drawLine(QPoint(x, 35), QPoint(x + 6, 40));

    painter->setPen(QColor(QStringLiteral("#333333")));
    painter->setFont(rowFont(font));
    drawWrapped(painter, l.textRect, row.text, Qt::AlignLeft | Qt::AlignVCenter);

    painter->setPen(QColor(own ? QStringLiteral("#198fee") : QStringLiteral("#666666")));
    drawWrapped(painter, l.nameRect, row.senderName, Qt::AlignLeft | Qt::AlignTop);
    painter->restore();
}
