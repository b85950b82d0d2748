/*
 * Builds a fixed-size check box with a delete button on top of it; a click on that button hides
 * the whole box and then emits Hided, without deleting anything.
 */
#include "removeablecheckbox.h"

#include <QPushButton>

RemoveableCheckBox::RemoveableCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
    , m_delete(new QPushButton(this))
{
    setFixedSize(55, 30);
    m_delete->setObjectName(QStringLiteral("pushButton_delete"));
    m_delete->setFixedSize(25, 25);
    // Flush with the right edge: 55 - 25 puts it at x = 30.
    m_delete->move(width() - m_delete->width(), 0);
    m_delete->setStyleSheet(
        QStringLiteral("background-color: transparent; border: none; "
                       "background-image: url(:/question-management/kv_lecture/question-management/deleteOption.png); "
                       "background-repeat: no-repeat;"));
    m_delete->hide();
    connect(m_delete, &QPushButton::clicked, this, [this] {
        hide();
        emit Hided();
    });
}

void RemoveableCheckBox::setRemovable(bool removable)
{
    m_delete->setVisible(removable);
}
