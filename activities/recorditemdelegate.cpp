/*
 * Hands column 1 to the rich-text painter and other columns to the base class, then draws the line
 * last, above the content.
 */
#include "recorditemdelegate.h"

#include "packetlistpainter.h"

void RecordItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() == 1)
        PacketListPainter::paintRichText(painter, option, index.data().toString());
    else
        QStyledItemDelegate::paint(painter, option, index);
    PacketListPainter::paintRowLine(painter, option.rect, index.column(), 3);
}
