#pragma once

#include "packetpage.h"

#include <QWidget>

namespace Ui {
class RedPacketSendPage;
}

class QLineEdit;

// The first page of the red-packet game: the points to hand out and the
// number of packets, with quick fills of a fifth to a half, and the start
// button that creates the packet at the server and announces it to the class.
class RedPacketSendPage
    : public QWidget
    , public PacketPage
{
    Q_OBJECT

public:
    static constexpr int MaxInput = 1000000;

    explicit RedPacketSendPage(QWidget *parent = nullptr);
    ~RedPacketSendPage() override;

    void setPoints(int points);

signals:
    // The packet was created and announced.
    void redPacketSended();

public slots:
    void on_lineEdit_count_textChanged(const QString &text);
    void on_lineEdit_points_textChanged(const QString &text);
    bool checkValid();
    void on_pushButton_ok_clicked();
    void on_pushButton_points_div_1_clicked();
    void on_pushButton_points_div_2_clicked();
    void on_pushButton_points_div_3_clicked();
    void on_pushButton_points_div_4_clicked();
    void on_pushButton_count_div_1_clicked();
    void on_pushButton_count_div_2_clicked();
    void on_pushButton_count_div_3_clicked();
    void on_pushButton_count_div_4_clicked();

private:
    void fieldChanged(QLineEdit *field, const QString &text);
    static void fillShare(QLineEdit *field, int total, int divisor);
    static void sendFailed(const QString &errorText);

    Ui::RedPacketSendPage *ui;
    int teacherPoints = 0;
    int onlineCount = 0;
};
