/*
 * Offers the optional upgrade: accepting, by click or by countdown, means upgrade, and rejecting
 * means going on with the installed version.
 */
#include "upgradeselectdialog.h"
#include "ui_upgradeselectdialog.h"

#include "upgradecountdown.h"
#include "upgradewindow.h"

UpgradeSelectDialog::UpgradeSelectDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::UpgradeSelectDialog>())
{
    ui->setupUi(this);
    UpgradeWindow::makeFrameless(this);
    // The countdown text is the dialog's, translated in its context.
    m_countdown = new UpgradeCountdown(this, ui->pushButton_upgrade,
                                       [](int seconds) { return tr("立刻升级(%1s)").arg(seconds); });
}

UpgradeSelectDialog::~UpgradeSelectDialog() = default;

void UpgradeSelectDialog::setVersion(const QString &version)
{
    ui->label_version->setText(tr("[%1] 新版本上线").arg(version));
}

void UpgradeSelectDialog::Tick()
{
    // Takes one second off by hand, in addition to the running timer.
    m_countdown->tick();
}

void UpgradeSelectDialog::on_pushButton_upgrade_clicked()
{
    accept();
}

void UpgradeSelectDialog::on_pushButton_ignore_clicked()
{
    // Rejecting also ends the countdown, since UpgradeCountdown stops its timer when the dialog
    // finishes.
    reject();
}

void UpgradeSelectDialog::on_pushButton_close_clicked()
{
    reject();
}
