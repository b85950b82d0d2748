#pragma once

#include <QLineEdit>

// The search line of the course list: Enter searches.
class LineEditLivingCourse : public QLineEdit
{
    Q_OBJECT

public:
    explicit LineEditLivingCourse(QWidget *parent = nullptr);

signals:
    void key_enter_pressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
