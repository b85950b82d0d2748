/*
 * Clears the text on Escape, then still hands that key, like every other, to QLineEdit.
 */
#include "searchlineedit.h"

#include <QKeyEvent>

SearchLineEdit::SearchLineEdit(QWidget *parent)
    : QLineEdit(parent)
{}

void SearchLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        clear();
    QLineEdit::keyPressEvent(event);
}
