#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QVBoxLayout;

// The white panel of the native statistics page: one row a answer option.
class StatisticInfoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticInfoWidget(QWidget *parent = nullptr);

signals:
    void ZanButtonClicked(QString option);

private:
    QMap<QString, QWidget *> m_rows;
    QVBoxLayout *m_layout;
};
