#pragma once

#include <QWidget>

class QAbstractButton;

// A page of the classroom's test windows.
class TestPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

public slots:
    // The button that stands for the page in a page switcher.
    virtual QAbstractButton *tabButton() = 0;
    // True while a test of this page runs.
    virtual bool isBusy() = 0;
    virtual void setZoomFactor(double factor) = 0;
};
