#pragma once

#include <QWidget>

class QHBoxLayout;

// The row of class tab buttons on a course's detail page: the tabs sit side
// by side from the left, and the row is as wide as they are together.
class WidgetContainerLivingCourse : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetContainerLivingCourse(QWidget *parent = nullptr);

    void addTab(QWidget *tab);
    void setTabsWidth(int width);
    int tabsWidth() const { return m_tabsWidth; }

private:
    QHBoxLayout *m_layout;
    int m_tabsWidth = 0;
};
