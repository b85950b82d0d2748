/*
 * Keeps a stretch as the last item of a horizontal layout, which packs the tabs to the left.
 */
#include "widgetcontainerlivingcourse.h"

#include <QHBoxLayout>

WidgetContainerLivingCourse::WidgetContainerLivingCourse(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

void WidgetContainerLivingCourse::addTab(QWidget *tab)
{
    // With two tabs the count is 3, so a third goes in at index 2, just before the stretch.
    m_layout->insertWidget(m_layout->count() - 1, tab);
}

void WidgetContainerLivingCourse::setTabsWidth(int width)
{
    m_tabsWidth = width;
    setMinimumWidth(width);
}
