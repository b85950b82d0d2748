#pragma once

#include <QComboBox>

// The class status choice of the course list.
class ComboBoxLivingCourse : public QComboBox
{
    Q_OBJECT

public:
    explicit ComboBoxLivingCourse(QWidget *parent = nullptr);
};
