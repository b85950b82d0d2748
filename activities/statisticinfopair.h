#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class StatisticInfoPair;
}

// One row of the native statistics: an answer option, its students in a
// detail area that folds, and a praise button for the option.
class StatisticInfoPair : public QWidget
{
    Q_OBJECT

public:
    StatisticInfoPair(const QString &option, QWidget *parent = nullptr);
    ~StatisticInfoPair() override;

    QString option() const { return m_option; }
    void setDetail(const QString &names);

signals:
    void ZanButtonClicked(QString option);

public slots:
    void on_pushButton_collapse_clicked();
    void on_pushButton_zan_clicked();
    void enableThumbupBtn();

private:
    std::unique_ptr<Ui::StatisticInfoPair> ui;
    QString m_option;
};
