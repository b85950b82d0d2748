#pragma once

#include "kvdockwidgetborder.h"

class StudentInfoList;

// The floating student list shown while a window is shared: a second
// student panel, in its dock mode, over the same roster model.
class KvStudentDockWidget : public KvDockWidgetBorder
{
    Q_OBJECT

public:
    explicit KvStudentDockWidget(QWidget *parent = nullptr);

    // Called each time sharing starts.
    void initStudentList();
    StudentInfoList *studentList() const { return m_studentList; }

public slots:
    void onClose();

private:
    StudentInfoList *m_studentList;
};
