/*
 * Wraps the form's widgets in setters, so that a derived dialog or a page can change the header,
 * the summary bar and the page area without touching the form. Control runs the other way through
 * two signals: the back and records buttons only emit a request, and the derived dialog decides
 * which page follows.
 */
#include "redpacketbasedialg.h"
#include "ui_redpacketbasedialg.h"

#include "core/kvframelesshelper.h"
#include "service/tzwebsocketmode.h"

#include <QVBoxLayout>

RedPacketBaseDialg::RedPacketBaseDialg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::RedPacketBaseDialg)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Read once here; a later change shows only when showOnlineCount() is called.
    showOnlineCount(TzWebsocketMode::instance()->GetOnlineCount());
    m_frameless = new KvFramelessHelper(this, false);
    // Quitting closes the dialog with the result Accepted.
    connect(ui->pushButton_quit, &QPushButton::clicked, this, &QDialog::accept);
}

RedPacketBaseDialg::~RedPacketBaseDialg()
{
    delete ui;
}

void RedPacketBaseDialg::showPoints(int points)
{
    ui->label_points->setText(QString::number(points));
}

void RedPacketBaseDialg::showOnlineCount(int count)
{
    ui->label_count->setText(QString::number(count));
}

void RedPacketBaseDialg::showSummary(const QString &status, const QString &time)
{
    ui->label_status->setText(status);
    ui->label_time->setText(time);
}

void RedPacketBaseDialg::setTitleText(const QString &text)
{
    ui->label_title->setText(text);
}

void RedPacketBaseDialg::setInfoPanelVisible(bool visible)
{
    ui->widget_info_panel->setVisible(visible);
}

void RedPacketBaseDialg::setRecordsButtonVisible(bool visible)
{
    ui->pushButton_records->setVisible(visible);
}

void RedPacketBaseDialg::setBackVisible(bool visible)
{
    ui->pushButton_back->setVisible(visible);
}

void RedPacketBaseDialg::setCountBarVisible(bool visible)
{
    ui->widget_count->setVisible(visible);
}

void RedPacketBaseDialg::addPage(QWidget *page)
{
    // The layout is made with the first page and reused after that, as a widget can have just one.
    // Adding a page makes the container its parent, which then deletes it.
    if (!m_containerLayout) {
        m_containerLayout = new QVBoxLayout(ui->widget_container);
        m_containerLayout->setContentsMargins(0, 0, 0, 0);
        m_containerLayout->setSpacing(0);
    }
    m_containerLayout->addWidget(page);
}

// Connected by setupUi() through its name, as is the records slot: renaming the button or the slot
// breaks the link without a compile error.
void RedPacketBaseDialg::on_pushButton_back_clicked()
{
    emit backRequest();
}

void RedPacketBaseDialg::on_pushButton_records_clicked()
{
    emit recordRequest();
}
