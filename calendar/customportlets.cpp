/*
 * Keeps the current page and the page count while PageButtons shows them. A click settles m_page
 * and redraws the bar before requestandshowdata goes out, so the receiver can read the new number
 * from page(). setPage and setTotalPage only store; FreshGroupButton must follow to show the
 * change.
 */
#include "customportlets.h"

#include "pagebuttons.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

CustomPortlets::CustomPortlets(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(6);
    m_buttons = std::make_unique<PageButtons>(this, layout);
    connect(m_buttons->previous(), &QPushButton::clicked, this, &CustomPortlets::ClickPushButtonPre);
    connect(m_buttons->next(), &QPushButton::clicked, this, &CustomPortlets::ClickPushButtonNext);
    connect(m_buttons->group(), &QButtonGroup::idClicked, this, &CustomPortlets::EmitPushButtonIndex);
    FreshGroupButton();
}

// Defaulted here because unique_ptr needs the complete PageButtons type to delete it.
CustomPortlets::~CustomPortlets() = default;

void CustomPortlets::ShowPageButtons(int n)
{
    m_buttons->showPageButtons(n);
}

void CustomPortlets::EmitPushButtonIndex(int index)
{
    const int number = m_buttons->numberAt(index);
    // No page is below 1, so such a button changes and requests nothing.
    if (number < 1)
        return;
    m_page = number;
    m_buttons->updateArrows(m_page, m_totalPage);
    FreshGroupButton();
    emit requestandshowdata();
}

void CustomPortlets::FreshGroupButton()
{
    m_buttons->fresh(m_page, m_totalPage);
}

void CustomPortlets::ClickPushButtonPre()
{
    // On page 1 the number stays, but the signal still goes out and asks for page 1 again.
    if (m_page > 1)
        --m_page;
    FreshGroupButton();
    emit requestandshowdata();
}

void CustomPortlets::ClickPushButtonNext()
{
    if (m_page < m_totalPage)
        ++m_page;
    FreshGroupButton();
    emit requestandshowdata();
}

void CustomPortlets::ResetPageSwitchButtonIsvisiable() {}
