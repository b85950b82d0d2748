#pragma once

class QPainter;
class QRect;
class QString;
class QStyleOptionViewItem;
class QTableView;

#include <initializer_list>

// What the two red-packet lists set up and paint alike.
namespace PacketListPainter {

// No selection, focus, headers or grid; rows 45 px high; the given column widths.
void setUpView(QTableView *view, std::initializer_list<int> columnWidths);

// The cell's text laid out as HTML, from the cell's left edge, 3 px down.
void paintRichText(QPainter *painter, const QStyleOptionViewItem &option, const QString &html);
// The thin line under a cell, kept 8 px off the row's two ends.
void paintRowLine(QPainter *painter, const QRect &cell, int column, int lastColumn);

} // namespace PacketListPainter
