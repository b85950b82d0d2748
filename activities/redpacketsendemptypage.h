#pragma once

#include "packetpage.h"

#include <QWidget>

namespace Ui {
class RedPacketSendEmptyPage;
}

// Shown in place of the send page when the teacher has no points; its button
// leads to the records. The receivers list reuses it as its empty state.
class RedPacketSendEmptyPage
    : public QWidget
    , public PacketPage
{
    Q_OBJECT

public:
    explicit RedPacketSendEmptyPage(QWidget *parent = nullptr);
    ~RedPacketSendEmptyPage() override;

    void setPoints(int points);
    void setMessage(const QString &message);
    void setButtonVisible(bool visible);

public slots:
    void on_pushButton_ok_clicked();

private:
    Ui::RedPacketSendEmptyPage *ui;
};
