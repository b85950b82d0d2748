#pragma once

#include "testpage.h"

// The teacher's quick-test window floating over the live class. Stand-in
// until the classroom activities land: a tool window with a note, never
// busy; it does not take the answer-sheet engine.
class QuickTest : public TestPage
{
    Q_OBJECT

public:
    explicit QuickTest(QWidget *parent = nullptr);

    QAbstractButton *tabButton() override { return nullptr; }
    bool isBusy() override { return false; }
    void setZoomFactor(double factor) override;

signals:
    void sigClicked();
    void SendCollpaseSheet();

public slots:
    void collpaseSheet();
};
