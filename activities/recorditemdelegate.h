#pragma once

#include <QStyledItemDelegate>

// Paints the records list: the rich-text column as HTML and a line under each row.
class RecordItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
