#pragma once

#include <QWidget>

class LivingCourseListWidget;
class QStackedWidget;
class TeacherSectionAndSection;

// The course pages as one stack: the course list, and the detail page of
// the course whose card was pressed. Going back shows the list as it was.
class LivingCourseAndTeacherSectionPages : public QWidget
{
    Q_OBJECT

public:
    explicit LivingCourseAndTeacherSectionPages(QWidget *parent = nullptr);

    LivingCourseListWidget *listPage() const { return m_list; }
    TeacherSectionAndSection *detailPage() const { return m_detail; }
    QStackedWidget *stack() const { return m_stack; }

signals:
    void resetcoursepan();

public slots:
    void RecieveChangedPageSignal(int index);
    void BoundSlots();
    void ClickBackCourseList();

private:
    QStackedWidget *m_stack;
    LivingCourseListWidget *m_list;
    TeacherSectionAndSection *m_detail;
};
