/*
 * Sets up a static page from its form, with a title and a back button but no info panel or records
 * button.
 */
#include "redpacketrecordemptypage.h"
#include "ui_redpacketrecordemptypage.h"

RedPacketRecordEmptyPage::RedPacketRecordEmptyPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::RedPacketRecordEmptyPage)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    title = tr("Red packet record");
    showBackButton = true;
}

RedPacketRecordEmptyPage::~RedPacketRecordEmptyPage()
{
    delete ui;
}
