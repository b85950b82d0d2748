#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Paints the entries of the month chooser's drop-down list as a list view
// paints its items: in the list's own font, each with its own alignment.
class MonthListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MonthListDelegate(QAbstractItemView *list);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QAbstractItemView *m_list;
};
