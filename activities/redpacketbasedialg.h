#pragma once

#include <QDialog>

namespace Ui {
class RedPacketBaseDialg;
}

class KvFramelessHelper;
class QVBoxLayout;

// The frame of the red-packet dialog: a red header with the title, the back
// arrow and the close button, the row with the teacher's points and the
// online count, the white summary bar of a packet's receivers, and the area
// that holds the pages.
class RedPacketBaseDialg : public QDialog
{
    Q_OBJECT

public:
    explicit RedPacketBaseDialg(QWidget *parent = nullptr);
    ~RedPacketBaseDialg() override;

    void showPoints(int points);
    void showOnlineCount(int count);
    void showSummary(const QString &status, const QString &time);
    void setTitleText(const QString &text);
    void setInfoPanelVisible(bool visible);
    void setRecordsButtonVisible(bool visible);
    void setBackVisible(bool visible);
    void setCountBarVisible(bool visible);
    // Adds a widget to the page area.
    void addPage(QWidget *page);

signals:
    void backRequest();
    void recordRequest();

private slots:
    void on_pushButton_back_clicked();
    void on_pushButton_records_clicked();

private:
    Ui::RedPacketBaseDialg *ui;
    KvFramelessHelper *m_frameless;
    QVBoxLayout *m_containerLayout = nullptr;
};
