#pragma once

#include "packetpage.h"

#include <QTableView>

class DetailedListModel;
class DetailListItemDelegate;
class RedPacketSendEmptyPage;

// The students who grabbed a share of one red packet, read from the server
// each time it is opened, with the packet's summary in the dialog's count
// bar; "还没有学生领取~" while nobody did.
class RedPacketDetailedList
    : public QTableView
    , public PacketPage
{
    Q_OBJECT

public:
    explicit RedPacketDetailedList(QWidget *parent = nullptr);

    void load(int redPacketId, const QString &dateStr);
    int redPacketId() const { return m_redPacketId; }

public slots:
    void cellClicked(const QModelIndex &index);
    void checkEmpty();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DetailedListModel *m_model;
    DetailListItemDelegate *m_delegate;
    RedPacketSendEmptyPage *m_emptyOverlay;
    int m_redPacketId = 0;
    int m_request = 0;
};
