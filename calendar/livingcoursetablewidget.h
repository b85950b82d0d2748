#pragma once

#include <QTableWidget>

// The section table of a course's detail page. A click on the state cell
// of a section that can be entered asks to enter its class.
class LivingCourseTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    // Item data of the state cell.
    enum Role {
        EnterableRole = 551,   // live, begun, status 1
        ContinuableRole = 552, // live, begun, status 2 or 3
        PlanIdRole = 600,
    };

    explicit LivingCourseTableWidget(QWidget *parent = nullptr);

signals:
    void wenttoclassroom(int planId);

private:
    void cellClickedAt(int row, int column);
};
