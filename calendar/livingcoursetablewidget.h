#pragma once

#include <QTableWidget>

// The section table of a course's detail page; its state cells are
// LivingCourseTableWidgetItem.
class LivingCourseTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit LivingCourseTableWidget(QWidget *parent = nullptr);
};
