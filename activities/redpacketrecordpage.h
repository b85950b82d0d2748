#pragma once

#include "packetpage.h"

#include <QTableView>

class RecordModel;
class RecordItemDelegate;

// The red packets the teacher sent in this class, read from the server each
// time the page is shown; a click on a row opens that packet's receivers.
class RedPacketRecordPage
    : public QTableView
    , public PacketPage
{
    Q_OBJECT

public:
    explicit RedPacketRecordPage(QWidget *parent = nullptr);

    // Asks the server for the list again.
    void refresh();

signals:
    // The server knows no packet of this class.
    void recordEmpty();

public slots:
    void cellClicked(const QModelIndex &index);

private:
    RecordModel *m_model;
    RecordItemDelegate *m_delegate;
    // Only the answer to the latest request is shown.
    int m_request = 0;
};
