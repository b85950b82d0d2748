#pragma once

#include "packetpage.h"

#include <QWidget>

namespace Ui {
class RedPacketStopPage;
}

// The running game: the best grab so far, the points and packets left, the
// way to the receivers and the button that ends the game. It keeps no game
// of its own; it redraws from what the message channel client knows about
// the current packet whenever the client says that changed.
class RedPacketStopPage
    : public QWidget
    , public PacketPage
{
    Q_OBJECT

public:
    // The server's answer to stopping a packet that already ended.
    static constexpr int AlreadyEndedCode = 2080;

    explicit RedPacketStopPage(QWidget *parent = nullptr);
    ~RedPacketStopPage() override;

signals:
    void gameFinished();
    void showDetail(int id, const QString &dateStr);

public slots:
    void on_pushButton_records_clicked();
    void on_pushButton_finish_clicked();
    void updatePacketInfo();
    void updatePacketTopInfo();

private:
    Ui::RedPacketStopPage *ui;
};
