#pragma once

#include <QObject>
#include <QTableWidgetItem>

// A cell of a course's section table. The state cell of a section whose
// live class can be entered carries the section's plan id; activating such
// a cell asks to enter that class.
class LivingCourseTableWidgetItem
    : public QObject
    , public QTableWidgetItem
{
    Q_OBJECT

public:
    // Item data of the state cell.
    enum Role {
        EnterableRole = 551,   // live, begun, status 1
        ContinuableRole = 552, // live, begun, status 2 or 3
        PlanIdRole = 600,
    };

    explicit LivingCourseTableWidgetItem(const QString &text = QString());

    // Emits wenttoclassroom when the cell leads into a class; does nothing otherwise.
    void activate();

signals:
    void wenttoclassroom(int planId);
};
