/*
 * Sets up the panel with a vertical layout that starts without rows.
 */
#include "statisticinfowidget.h"

#include <QVBoxLayout>

StatisticInfoWidget::StatisticInfoWidget(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setStyleSheet(QStringLiteral("background: \"#ffffff\""));
}
