#pragma once

#include <QDialog>

#include <memory>

class UpgradeCountdown;

namespace Ui {
class UpgradeSelectDialog;
}

// The optional upgrade: the new version, "upgrade now" with a 30-second
// countdown that accepts by itself, and "next time".
class UpgradeSelectDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UpgradeSelectDialog(QWidget *parent = nullptr);
    ~UpgradeSelectDialog() override;

    void setVersion(const QString &version);

public slots:
    void Tick();

private slots:
    void on_pushButton_upgrade_clicked();
    void on_pushButton_ignore_clicked();
    void on_pushButton_close_clicked();

private:
    std::unique_ptr<Ui::UpgradeSelectDialog> ui;
    UpgradeCountdown *m_countdown;
};
