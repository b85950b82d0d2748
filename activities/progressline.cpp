/*
 * Names the three steps once, then moves the highlight by setting every item again on each change.
 */
#include "progressline.h"

#include "progressitem.h"
#include "ui_progressline.h"

ProgressLine::ProgressLine(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ProgressLine>())
{
    ui->setupUi(this);
    ui->widget_status1->setStep(tr("老师出题"), 1);
    ui->widget_status2->setStep(tr("学生答题"), 2);
    ui->widget_status3->setStep(tr("公布答案"), 3);
    // The items start out marked active, so this first call is what leaves only one of them
    // highlighted.
    setStep(0);
}

ProgressLine::~ProgressLine() = default;

ProgressItem *ProgressLine::item(int index) const
{
    switch (index) {
    case 0:
        return ui->widget_status1;
    case 1:
        return ui->widget_status2;
    case 2:
        return ui->widget_status3;
    default:
        return nullptr;
    }
}

void ProgressLine::setStep(int step)
{
    // Keeps the current highlight for a step such as 3, which would otherwise switch all three
    // items off.
    if (step < 0 || step > 2)
        return;
    for (int i = 0; i < 3; ++i)
        item(i)->setActive(i == step);
}
