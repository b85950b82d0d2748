/*
 * Asks the server for version information during construction, picks the entry for the signed-in
 * account and shows its description.
 */
#include "finishdialog.h"
#include "ui_finishdialog.h"

#include "upgradewindow.h"

#include "service/tzendpoints.h"
#include "service/tzhttpfnc.h"

#include <QDebug>

FinishDialog::FinishDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FinishDialog>())
{
    ui->setupUi(this);
    UpgradeWindow::makeFrameless(this);
    // Needs the text browser that setupUi creates.
    loadNotes();
}

FinishDialog::~FinishDialog() = default;

void FinishDialog::loadNotes()
{
    QString errorText;
    const QJsonObject reply = TzHttpFnc::instance()->GetVersionInfo(QStringLiteral("all"), errorText);
    // Returning here leaves m_description empty, although the form still shows text.
    if (!errorText.isEmpty()) {
        qWarning() << "[FinishDialog] version information failed:" << errorText;
        return;
    }
    m_channels = VersionChannels::fromJson(TzHttpFnc::GetResultObject(reply));
    m_description = m_channels.choose(GetUserDataMobile()).description;
    ui->textBrowser->setText(m_description);
}

// setupUi connects this slot by its name, so renaming it or the button silently breaks the link.
void FinishDialog::on_pushButton_detail_clicked()
{
    emit ShowVersionInfo();
    accept();
}
