/*
 * Turns a cell's activation into a signal when either role flag is true; unset flags read as
 * false.
 */
#include "livingcoursetablewidgetitem.h"

LivingCourseTableWidgetItem::LivingCourseTableWidgetItem(const QString &text)
    : QTableWidgetItem(text, UserType)
{}

void LivingCourseTableWidgetItem::activate()
{
    if (!data(EnterableRole).toBool() && !data(ContinuableRole).toBool())
        return;
    emit wenttoclassroom(data(PlanIdRole).toInt());
}
