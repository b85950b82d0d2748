/*
 * Paints a day cell in layers, where each later state covers the earlier ones: plain text, other
 * month, hover, selection, today, lesson dot. The hover state is not stored but read from the
 * cursor position at each paint, so the event filter has to repaint the viewport whenever the
 * mouse moves, enters or leaves. SetTable must come before WatchTable, which does nothing without
 * a grid.
 */
#include "painttablewidgetitem.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QTableWidget>

namespace {

const QColor kAccent(QStringLiteral("#fe7043"));

void setPixelSize(QPainter *painter, int pixelSize)
{
    QFont font = painter->font();
    font.setPixelSize(pixelSize);
    painter->setFont(font);
}

} // namespace

PaintTableWidgetItem::PaintTableWidgetItem(QObject *parent)
    : QItemDelegate(parent)
{}

void PaintTableWidgetItem::WatchTable()
{
    if (!m_table)
        return;
    m_table->installEventFilter(this);
    // Mouse moves over the cells go to the viewport, not to the grid itself.
    m_table->viewport()->installEventFilter(this);
}

bool PaintTableWidgetItem::isHovered(const QRect &cell) const
{
    if (!m_table)
        return false;
    // Cell rectangles are in viewport coordinates, so the global cursor position is mapped there
    // before the test.
    return cell.contains(m_table->viewport()->mapFromGlobal(QCursor::pos()));
}

void PaintTableWidgetItem::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    QString text = index.data(Qt::DisplayRole).toString();
    const bool today = index.data(TodayRole).toBool();
    const bool selected = option.state & QStyle::State_Selected;
    const QPoint centre(r.x() + r.width() / 2, r.y() + r.height() / 2);

    painter->drawText(r, Qt::AlignCenter, text);

    if (index.data(OtherMonthRole).toBool()) {
        // The painter is shared between cells, so each layer restores the pen, brush and font it
        // changes. The white fill removes the text drawn above before it is drawn again in grey.
        painter->save();
        painter->fillRect(r, Qt::white);
        painter->setPen(QColor(QStringLiteral("#d6d6d6")));
        painter->drawText(r, Qt::AlignCenter, text);
        painter->restore();
    }

    if (isHovered(r)) {
        painter->save();
        painter->fillRect(r, Qt::white);
        setPixelSize(painter, 18);
        painter->setPen(Qt::red);
        painter->drawText(r, Qt::AlignCenter, text);
        painter->restore();
    }

    if (selected) {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(kAccent);
        painter->setRenderHint(QPainter::Antialiasing);
        setPixelSize(painter, today ? 14 : 16);
        // Today gets a disc 28 px across and a word instead of its number; other days get 24 px.
        if (today) {
            text = tr("今天");
            painter->drawEllipse(centre, 14, 14);
        } else {
            painter->drawEllipse(QRect(centre.x() - 12, centre.y() - 12, 24, 24));
        }
        painter->setPen(Qt::white);
        painter->drawText(r, Qt::AlignCenter, text);
        painter->restore();
    }

    // The white fill also covers the hover look, so today's unselected cell looks the same under
    // the mouse.
    if (today && !selected) {
        painter->save();
        painter->fillRect(r, Qt::white);
        setPixelSize(painter, 12);
        painter->setPen(Qt::black);
        painter->drawText(r, Qt::AlignCenter, m_todayText);
        painter->restore();
    }

    // Comes last because the white fills above would hide it. The dot reaches from 7 to 13 px
    // below the centre.
    if (index.data(LessonRole).toBool()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(kAccent);
        painter->setBrush(kAccent);
        painter->drawEllipse(QPoint(centre.x(), centre.y() + 10), 3, 3);
        painter->restore();
    }
}

bool PaintTableWidgetItem::eventFilter(QObject *object, QEvent *event)
{
    const bool result = QItemDelegate::eventFilter(object, event);
    if (m_table) {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverMove:
            // The whole viewport is repainted, since the cell the pointer has just left must lose
            // its hover look too.
            m_table->viewport()->repaint();
            break;
        default:
            break;
        }
    }
    // The base filter's answer is passed on unchanged, so repainting does not consume the event.
    return result;
}
