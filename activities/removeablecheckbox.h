#pragma once

#include <QCheckBox>

class QPushButton;

// An option check box with a small delete button in its top-right corner;
// the button hides the box.
class RemoveableCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit RemoveableCheckBox(const QString &text, QWidget *parent = nullptr);

    void setRemovable(bool removable);
    QPushButton *deleteButton() const { return m_delete; }

signals:
    void Hided();

private:
    QPushButton *m_delete;
};
