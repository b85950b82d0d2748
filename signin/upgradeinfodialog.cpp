/*
 * Fills the forced-upgrade form and leaves the waiting to UpgradeCountdown, which accepts the
 * dialog just as a click on the button does.
 */
#include "upgradeinfodialog.h"
#include "ui_upgradeinfodialog.h"

#include "upgradecountdown.h"
#include "upgradewindow.h"

UpgradeInfoDialog::UpgradeInfoDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::UpgradeInfoDialog>())
{
    // Comes first, because the countdown needs the button it creates.
    ui->setupUi(this);
    UpgradeWindow::makeFrameless(this);
    // The countdown text is the dialog's, translated in its context.
    m_countdown = new UpgradeCountdown(this, ui->pushButton_upgrade,
                                       [](int seconds) { return tr("立刻升级(%1s)").arg(seconds); });
}

// Defined here, where the Ui type is complete, as unique_ptr needs.
UpgradeInfoDialog::~UpgradeInfoDialog() = default;

void UpgradeInfoDialog::setVersion(const QString &version)
{
    ui->label_version->setText(tr("升级版本：V%1").arg(version));
}

void UpgradeInfoDialog::setDescription(const QString &description)
{
    ui->textBrowser->setHtml(description);
}

void UpgradeInfoDialog::Tick()
{
    m_countdown->tick();
}

void UpgradeInfoDialog::on_pushButton_upgrade_clicked()
{
    accept();
}
