#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class ProgressItem;
}

// One step of the quick test's progress line: a caption over a numbered
// circle on a line, green while the step is the current one.
class ProgressItem : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressItem(QWidget *parent = nullptr);
    ~ProgressItem() override;

    void setActive(bool active);
    void setStep(const QString &caption, int number);

    QString caption() const;
    bool isActive() const { return m_active; }

private:
    std::unique_ptr<Ui::ProgressItem> ui;
    bool m_active = true;
};
