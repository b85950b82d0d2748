#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class ProgressLine;
}
class ProgressItem;

// The three steps of a quick test: "老师出题", "学生答题", "公布答案".
class ProgressLine : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressLine(QWidget *parent = nullptr);
    ~ProgressLine() override;

    // 0, 1 or 2: that step is the only highlighted one; other values change nothing.
    void setStep(int step);
    ProgressItem *item(int index) const;

private:
    std::unique_ptr<Ui::ProgressLine> ui;
};
