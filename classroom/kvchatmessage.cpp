#include "kvchatmessage.h"

#include "core/kvimagehelper.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QtMath>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

QFont chatFont(const QFont &base, int pixelSize)
{
    QFont font(base);
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(pixelSize);
    return font;
}

// Wrapped at word boundaries, or anywhere when a word is wider than the line.
QTextOption wrappedOption(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

void drawWrapped(QPainter *painter, const QRectF &rect, const QString &text, Qt::Alignment alignment)
{
    painter->drawText(rect, text, wrappedOption(alignment));
}

// A line's width as drawing lays it out: its advance and the ink of its last
// glyph past it (k, K and f in many fonts), which wrapping counts too. A
// rectangle as wide as the advance alone wraps the last letter or word onto
// a line the bubble has no room for.
qreal lineWidth(const QString &line, const QFontMetricsF &metrics)
{
    const QRectF unbounded(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return line.isEmpty() ? 0 : metrics.boundingRect(unbounded, Qt::TextExpandTabs, line).width();
}

// The height of the lines `text` takes drawn wrapped `width` wide, as the
// painter lays them out to draw them (QFontMetricsF knows no wrapping at
// word boundaries or anywhere).
qreal wrappedHeight(const QString &text, const QFont &font, qreal width)
{
    QImage canvas(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.setFont(font);
    return painter.boundingRect(QRectF(0, 0, width, QWIDGETSIZE_MAX), text, wrappedOption(Qt::AlignLeft)).height();
}

// What counting a text's lines found: the lines beyond the first, and the
// widest line, at most the text width.
struct LineCount
{
    qint64 lines = 0;
    qreal widest = 0;
};

// A line of the counting copy that is not empty, at its place among all its
// lines (the empty ones count for nothing and are not kept).
struct CopyLine
{
    qint64 index;
    QString text;
};

// In the counting copy, every occurrence of `line` becomes its `extra` pieces
// of (up to) `chunk` characters, each followed by a line break.
void splitEverywhere(std::vector<CopyLine> &copy, const QString &line, qint64 extra, qint64 chunk)
{
    const qint64 pieces = qMin(extra, (line.size() + chunk - 1) / chunk);
    std::vector<CopyLine> result;
    result.reserve(copy.size());
    qint64 added = 0;
    for (const CopyLine &entry : copy) {
        const qint64 index = entry.index + added;
        int at = entry.text.indexOf(line);
        if (at < 0) {
            result.push_back({index, entry.text});
            continue;
        }
        qint64 offset = 0;
        int from = 0;
        QString current;
        while (at >= 0) {
            current += entry.text.midRef(from, at - from);
            for (qint64 j = 0; j < pieces; ++j) {
                current += line.midRef(int(j * chunk), int(qMin<qint64>(chunk, line.size())));
                if (!current.isEmpty())
                    result.push_back({index + offset, current});
                current.clear();
                ++offset;
            }
            offset += extra - pieces; // pieces past the line's end are empty
            from = at + line.size();
            at = entry.text.indexOf(line, from);
        }
        current += entry.text.midRef(from);
        if (!current.isEmpty())
            result.push_back({index + offset, current});
        added += offset;
    }
    copy.swap(result);
}

// Each line in turn; a line wider than the bubble adds rows and is cut, in
// a working copy of the text, into pieces of as many characters as spaces
// fit into a line, which are then counted as lines of their own. False when
// the count passes `limit`: for some repeated texts it never ends, as the
// pieces of a line recur further down each time they are cut.
bool countCutLines(const QString &text, qreal textWidth, const QFontMetricsF &metrics, qint64 limit, LineCount *count)
{
    std::vector<CopyLine> copy;
    const QStringList parts = text.split(QLatin1Char('\n'));
    for (int index = 0; index < parts.size(); ++index) {
        if (!parts.at(index).isEmpty())
            copy.push_back({index, parts.at(index)});
    }
    const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
    const qint64 chunk = space > 0 ? qBound<qint64>(1, qint64(textWidth / space), std::numeric_limits<int>::max())
                                   : std::numeric_limits<int>::max();
    qint64 lines = parts.size() - 1;
    qreal widest = 0;
    // The pieces of a cut line recur: each is laid out once.
    QHash<QString, qreal> widths;
    for (qint64 i = 0;; ++i) {
        // Empty lines change nothing: on to the next line with text.
        const auto next = std::lower_bound(copy.begin(), copy.end(), i,
                                           [](const CopyLine &entry, qint64 at) { return entry.index < at; });
        if (next == copy.end() || next->index >= lines + 1)
            break;
        i = next->index;
        const QString line = next->text;
        auto known = widths.constFind(line);
        if (known == widths.constEnd())
            known = widths.insert(line, lineWidth(line, metrics));
        const qreal width = *known;
        widest = qMax(widest, width);
        if (width <= textWidth)
            continue;
        widest = textWidth;
        const qreal whole = std::trunc(width / textWidth);
        const qreal extra = std::trunc(((qreal(i) + whole) * space + width) / textWidth);
        if (extra > qreal(limit - lines))
            return false;
        lines += qint64(extra);
        splitEverywhere(copy, line, qint64(extra), chunk);
    }
    count->lines = lines;
    count->widest = widest;
    return true;
}

// Every line counted once, on as many rows as it needs.
LineCount countEachLineOnce(const QString &text, qreal textWidth, const QFontMetricsF &metrics)
{
    LineCount count;
    const QStringList parts = text.split(QLatin1Char('\n'));
    count.lines = parts.size() - 1;
    for (const QString &part : parts) {
        const qreal width = lineWidth(part, metrics);
        count.widest = qMax(count.widest, width);
        if (width > textWidth) {
            count.widest = textWidth;
            count.lines += qint64(width / textWidth + 0.99);
        }
    }
    return count;
}

} // namespace

QSize ChatBubbleLayout::measureText(const QString &text, const QFontMetricsF &metrics) const
{
    // No row is taller than a widget can be.
    const qint64 limit = QWIDGETSIZE_MAX / qMax(1, lineHeight) - 3;
    LineCount count;
    if (!text.contains(QLatin1Char('\n'))) {
        count.widest = lineWidth(text, metrics);
        if (count.widest > textWidth) {
            count.lines = qint64(count.widest / textWidth + 0.99);
            count.widest = textWidth;
        }
    } else if (!countCutLines(text, textWidth, metrics, limit, &count)) {
        // A text whose count would not end gets a row for each of its lines.
        count = countEachLineOnce(text, textWidth, metrics);
    }
    // Rounded up: a bubble a fraction of a pixel narrower than its text
    // wraps the last word onto a line it has no room for.
    const qint64 lines = qMin(count.lines, limit);
    return QSize(sideSpace + qCeil(count.widest), int(lines + 3) * lineHeight);
}

ChatBubbleLayout ChatBubbleLayout::compute(int rowWidth, const QString &text, const QString &senderName,
                                           const QFont &font)
{
    const QFontMetricsF metrics(font);
    ChatBubbleLayout layout;
    layout.bubbleWidth = rowWidth - 92;
    // A row narrower than the bubble's margins still lays out, one character a row.
    layout.textWidth = qMax(1, layout.bubbleWidth - 24);
    layout.sideSpace = rowWidth - layout.textWidth;
    layout.lineHeight = int(metrics.lineSpacing());
    const int lh = layout.lineHeight;
    layout.avatarRect = QRect(10, 5, 47, 47);
    const QSize size = layout.measureText(text, metrics);
    // No line wider than the text width: a bubble as wide as the widest.
    const bool narrow = size.width() < layout.textWidth + layout.sideSpace;
    int h = qMax(size.height(), 30) + 10;
    // The bubble holds every line its text is drawn on: wrapped at word
    // boundaries, a text can take more lines than the count above has
    // room for, and its last lines would be cut off.
    const int textRectWidth = narrow ? size.width() - layout.sideSpace : qMax(1, layout.bubbleWidth - 24);
    const qreal textHeight = wrappedHeight(text, font, textRectWidth);
    h = int(qBound<qreal>(h, qCeil(textHeight) + lh + 20, QWIDGETSIZE_MAX));
    layout.arrowRect = QRect(62, lh / 2, 6, h - lh);
    layout.nameRect = QRect(62, 4, int(lineWidth(senderName, metrics)) + 2, lh);
    if (narrow) {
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
    m_layout = ChatBubbleLayout::compute(width(), text, m_senderName, font());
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
    // Across the bubble's height, about the text rectangle's middle: a line
    // taller than the text rectangle (line heights under 20 px) keeps the
    // tops and tails of its glyphs.
    const QRectF textArea(l.textRect.left(), l.bubbleRect.top(), l.textRect.width(), l.bubbleRect.height());
    drawWrapped(painter, textArea, row.text, Qt::AlignLeft | Qt::AlignVCenter);

    painter->setPen(QColor(own ? QStringLiteral("#198fee") : QStringLiteral("#666666")));
    drawWrapped(painter, l.nameRect, row.senderName, Qt::AlignLeft | Qt::AlignTop);
    painter->restore();
}
