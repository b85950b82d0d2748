/*
 * Paints by column: the avatar in 0, HTML in 1, the default look elsewhere, and the row line last
 * so that it lies on top.
 */
#include "detaillistitemdelegate.h"

#include "packetlistpainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

void DetailListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    if (index.column() == 1) {
        PacketListPainter::paintRichText(painter, option, index.data().toString());
    } else if (index.column() == 0) {
        QRect square(0, 0, AvatarSize, AvatarSize);
        square.moveCenter(option.rect.center());
        QPainterPath circle;
        circle.addRoundedRect(square, 99, 99, Qt::RelativeSize);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setClipPath(circle);
        // Asking for this role is also what starts the model's retry timer when the avatar is
        // missing; until one arrives, only the ring is drawn.
        const QPixmap avatar = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!avatar.isNull())
            painter->drawPixmap(square, avatar);
        // The clip follows the same path as the ring, so leaving it on would cut off the outer
        // half of the pen stroke.
        painter->setClipping(false);
        painter->setPen(QColor(0xaa, 0xaa, 0xaa, 0x88));
        painter->drawPath(circle);
        painter->restore();
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    PacketListPainter::paintRowLine(painter, option.rect, index.column(), 2);
}
