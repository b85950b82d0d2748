#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class ToolTips;
}

// A small rounded notice ("copied") that the caller places beside the
// control that triggered it; it closes and deletes itself after a while.
class ToolTips : public QWidget
{
    Q_OBJECT

public:
    explicit ToolTips(QWidget *parent = nullptr);
    ~ToolTips() override;

    void SetText(const QString &text);
    void HideIcon();
    // Shows the tip and closes (so deletes) it after `ms` milliseconds.
    void showFor(int ms);

private:
    std::unique_ptr<Ui::ToolTips> ui;
};
