#include "quicktest.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

QuickTest::QuickTest(QWidget *parent)
    : TestPage(parent)
{
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(tr("Quick tests are not available yet."), this);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    resize(675, 654);
}

void QuickTest::setZoomFactor(double factor)
{
    qDebug() << "[QuickTest] setZoomFactor:" << factor;
}

void QuickTest::collpaseSheet()
{
    emit SendCollpaseSheet();
}
