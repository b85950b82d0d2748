#include "monthlistdelegate.h"

#include <QAbstractItemView>

MonthListDelegate::MonthListDelegate(QAbstractItemView *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{}

void MonthListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // A combo box's list hands its items the box's own font, here the bold
    // 18 px of the box, whatever font the style sheet gives the list.
    option->font = m_list->font();
    QStyledItemDelegate::initStyleOption(option, index);
}
