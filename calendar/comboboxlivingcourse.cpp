/*
 * Adds nothing to QComboBox but a class name of its own.
 */
#include "comboboxlivingcourse.h"

ComboBoxLivingCourse::ComboBoxLivingCourse(QWidget *parent)
    : QComboBox(parent)
{}
