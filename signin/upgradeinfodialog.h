#pragma once

#include <QDialog>

#include <memory>

class UpgradeCountdown;

namespace Ui {
class UpgradeInfoDialog;
}

// The forced upgrade: the new version and its release notes, and one
// button that also accepts by itself after a 30-second countdown.
class UpgradeInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UpgradeInfoDialog(QWidget *parent = nullptr);
    ~UpgradeInfoDialog() override;

    void setVersion(const QString &version);
    // The release notes, as HTML.
    void setDescription(const QString &description);

public slots:
    void Tick();

private slots:
    void on_pushButton_upgrade_clicked();

private:
    std::unique_ptr<Ui::UpgradeInfoDialog> ui;
    UpgradeCountdown *m_countdown;
};
