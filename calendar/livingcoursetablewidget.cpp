#include "livingcoursetablewidget.h"

LivingCourseTableWidget::LivingCourseTableWidget(QWidget *parent)
    : QTableWidget(parent)
{
    connect(this, &QTableWidget::cellClicked, this, &LivingCourseTableWidget::cellClickedAt);
}

void LivingCourseTableWidget::cellClickedAt(int row, int column)
{
    const QTableWidgetItem *cell = item(row, column);
    if (!cell || !(cell->data(EnterableRole).toBool() || cell->data(ContinuableRole).toBool()))
        return;
    emit wenttoclassroom(cell->data(PlanIdRole).toInt());
}
