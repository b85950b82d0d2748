/*
 * Turns a click on the praise button into ZanButtonClicked with the option given at construction,
 * and answers it on screen with a briefly greyed button and a tip.
 */
#include "statisticinfopair.h"

#include "ui_statisticinfopair.h"

#include "core/tooltips.h"

#include <QGraphicsColorizeEffect>
#include <QTimer>

StatisticInfoPair::StatisticInfoPair(const QString &option, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::StatisticInfoPair>())
    , m_option(option)
{
    ui->setupUi(this);
    ui->label_option->setText(option);
}

StatisticInfoPair::~StatisticInfoPair() = default;

void StatisticInfoPair::setDetail(const QString &names)
{
    ui->label_detail->setText(names);
}

void StatisticInfoPair::on_pushButton_collapse_clicked()
{
    // isHidden() reads the label's own flag, so the toggle also works while the row itself is not
    // on screen.
    ui->label_detail->setVisible(ui->label_detail->isHidden());
}

void StatisticInfoPair::on_pushButton_zan_clicked()
{
    ui->pushButton_zan->setEnabled(false);
    auto *grey = new QGraphicsColorizeEffect(ui->pushButton_zan);
    grey->setColor(QColor(QStringLiteral("#888888")));
    ui->pushButton_zan->setGraphicsEffect(grey);
    // With the row as context, the call is dropped if the row is destroyed first.
    QTimer::singleShot(10, this, &StatisticInfoPair::enableThumbupBtn);
    emit ZanButtonClicked(m_option);
    auto *tip = new ToolTips;
    tip->SetText(tr("点赞成功"));
    const QPoint corner = ui->pushButton_zan->mapToGlobal(ui->pushButton_zan->rect().bottomRight());
    tip->move(corner + QPoint(5, -(2 + tip->height())));
    tip->showFor(3000);
}

void StatisticInfoPair::enableThumbupBtn()
{
    ui->pushButton_zan->setEnabled(true);
    // Taking the effect off also deletes it, so each click makes a new one.
    ui->pushButton_zan->setGraphicsEffect(nullptr);
}
