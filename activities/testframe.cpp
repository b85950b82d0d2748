/*
 * Switches a stack of pages through their buttons and hands one shared zoom factor to them.
 * addPage ties a button to its page, PageSelect finds the page by the clicked button, and a busy
 * current page blocks the switch.
 */
#include "testframe.h"

#include "testpage.h"
#include "ui_testframe.h"

#include <QAbstractButton>
#include <QPushButton>

TestFrame::TestFrame(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TestFrame>())
{
    ui->setupUi(this);
}

TestFrame::~TestFrame() = default;

void TestFrame::addPage(QPushButton *button, TestPage *page)
{
    m_pages.insert(button, page);
    ui->stackedWidget->addWidget(page);
    button->setCheckable(true);
    connect(button, &QPushButton::clicked, this, &TestFrame::PageSelect);
}

TestPage *TestFrame::currentPage() const
{
    return qobject_cast<TestPage *>(ui->stackedWidget->currentWidget());
}

void TestFrame::PageSelect()
{
    TestPage *current = currentPage();
    // The click has already toggled the checkable button, so the current page's button is checked
    // again: clicking it a second time must not leave it unchecked.
    if (current && current->tabButton())
        current->tabButton()->setChecked(true);
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button || (current && current->isBusy()))
        return;
    if (TestPage *page = m_pages.value(button))
        ui->stackedWidget->setCurrentWidget(page);
    button->setChecked(true);
}

void TestFrame::on_pushButton_collpase_clicked()
{
    emit collpaseRequest();
}

void TestFrame::on_pushButton_zoom_in_clicked()
{
    if (m_maximum > m_factor)
        m_factor += m_step;
    adjustPageFactor();
}

void TestFrame::on_pushButton_zoom_out_clicked()
{
    if (m_factor > m_minimum)
        m_factor -= m_step;
    adjustPageFactor();
}

void TestFrame::AdjustGeometry()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // A parent 800 high gives 520; one 400 high would give 260 and gets the minimum of 270.
    const int height = qMax(270, int(parent->height() * 0.65));
    QRect area(0, 0, parent->width(), height);
    area.moveBottomLeft(parent->mapToGlobal(parent->rect().bottomLeft()));
    setGeometry(area);
}

void TestFrame::adjustPageFactor()
{
    // Pages not on show get the factor too, so the zoom stays the same after a switch.
    for (TestPage *page : qAsConst(m_pages))
        page->setZoomFactor(m_factor);
}
