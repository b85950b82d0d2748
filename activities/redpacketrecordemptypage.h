#pragma once

#include "packetpage.h"

#include <QWidget>

namespace Ui {
class RedPacketRecordEmptyPage;
}

// The records page when the class has no red packet yet.
class RedPacketRecordEmptyPage
    : public QWidget
    , public PacketPage
{
    Q_OBJECT

public:
    explicit RedPacketRecordEmptyPage(QWidget *parent = nullptr);
    ~RedPacketRecordEmptyPage() override;

private:
    Ui::RedPacketRecordEmptyPage *ui;
};
