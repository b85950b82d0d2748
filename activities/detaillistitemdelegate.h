#pragma once

#include <QStyledItemDelegate>

// Paints the receivers list: round avatars, the rich-text column as HTML and
// a line under each row.
class DetailListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int AvatarSize = 32;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
