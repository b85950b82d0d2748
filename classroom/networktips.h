#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class NetWorkTips;
}

// A thin strip over the bottom tool bar of the live class that says the
// network is poor or bad. A frameless tool window of the main window.
class NetWorkTips : public QWidget
{
    Q_OBJECT

public:
    static constexpr int StripHeight = 37;

    explicit NetWorkTips(QWidget *parent = nullptr);
    ~NetWorkTips() override;

    // Shows `text` in a strip as wide as `anchor`, right above it.
    void showTip(const QString &text, QWidget *anchor);
    QString text() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_btnClose_clicked();

private:
    std::unique_ptr<Ui::NetWorkTips> ui;
};
