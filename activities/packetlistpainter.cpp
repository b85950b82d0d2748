/*
 * Holds drawing and set-up helpers without state; the painting ones save and restore the painter,
 * so callers get it back unchanged.
 */
#include "packetlistpainter.h"

#include <QPainter>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextDocument>

namespace PacketListPainter {

// Widths go to columns 0, 1, 2 and so on in the order given. The view needs its model first, since
// a width is kept only for a column that exists.
void setUpView(QTableView *view, std::initializer_list<int> columnWidths)
{
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(45);
    view->setShowGrid(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    int column = 0;
    for (int width : columnWidths)
        view->setColumnWidth(column++, width);
}

void paintRichText(QPainter *painter, const QStyleOptionViewItem &option, const QString &html)
{
    QTextDocument document;
    document.setDefaultFont(option.font);
    document.setHtml(html);
    painter->save();
    // The document draws from its own origin, so the painter is moved to the cell; the height
    // below is 3 px less to stay inside it.
    painter->translate(option.rect.left(), option.rect.top() + 3);
    document.drawContents(painter, QRectF(0, 0, option.rect.width(), option.rect.height() - 3));
    painter->restore();
}

void paintRowLine(QPainter *painter, const QRect &cell, int column, int lastColumn)
{
    // Only the outer ends are drawn in, so the pieces under neighbouring cells read as one line
    // across the row.
    const int left = cell.left() + (column == 0 ? 8 : 0);
    const int right = cell.right() - (column == lastColumn ? 8 : 0);
    painter->save();
    painter->setPen(QColor(0xbb, 0xbb, 0xbb, 0x88));
    painter->drawLine(left, cell.bottom(), right, cell.bottom());
    painter->restore();
}

} // namespace PacketListPainter
