/*
 * Turns Return and the keypad's Enter into key_enter_pressed and keeps the key from QLineEdit,
 * which therefore emits no returnPressed for it.
 */
#include "lineeditlivingcourse.h"

#include <QKeyEvent>

LineEditLivingCourse::LineEditLivingCourse(QWidget *parent)
    : QLineEdit(parent)
{
    setClearButtonEnabled(true);
}

void LineEditLivingCourse::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit key_enter_pressed();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
