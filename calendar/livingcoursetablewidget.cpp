/*
 * Adds nothing to QTableWidget's behaviour beyond its own type.
 */
#include "livingcoursetablewidget.h"

LivingCourseTableWidget::LivingCourseTableWidget(QWidget *parent)
    : QTableWidget(parent)
{}
