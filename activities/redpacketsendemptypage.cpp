/*
 * Sets up the no-points page, with the info panel and the records button switched on, and lets its
 * host change the message and the button; a click goes to the dialog's records.
 */
#include "redpacketsendemptypage.h"
#include "ui_redpacketsendemptypage.h"

#include "redpacketdialog.h"

RedPacketSendEmptyPage::RedPacketSendEmptyPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::RedPacketSendEmptyPage)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    title = tr("Red packet record");
    showInfoPanel = true;
    showRecordsButton = true;
}

RedPacketSendEmptyPage::~RedPacketSendEmptyPage()
{
    delete ui;
}

void RedPacketSendEmptyPage::setPoints(int points)
{
    // Outside a red-packet dialog the cast gives null and the points are not shown.
    if (auto *frame = qobject_cast<RedPacketBaseDialg *>(window()))
        frame->showPoints(points);
}

void RedPacketSendEmptyPage::setMessage(const QString &message)
{
    ui->label_title->setText(message);
}

void RedPacketSendEmptyPage::setButtonVisible(bool visible)
{
    ui->pushButton_ok->setVisible(visible);
}

void RedPacketSendEmptyPage::on_pushButton_ok_clicked()
{
    if (dialog)
        dialog->showRecords();
}
