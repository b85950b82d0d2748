#pragma once

#include <QStyledItemDelegate>

// Paints the rows of the chat list as KvChatMessage paints itself, from the
// row's data: the list keeps no widget per row.
class ChatRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole,
        TextRole,
        TimeRole,
        NameRole,
        AvatarRole,
        WidthRole, // the row width the line was measured at
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
