#pragma once

#include "redpacketrecord.h"
#include "redpackettablemodel.h"

// The class's red packets, one row each: icon, "红包" with the time, the
// points, and "查看" that opens the receivers.
class RecordModel : public RedPacketTableModel<RedPacketRecord>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        CreateTimeRole = Qt::UserRole + 2,
    };

    explicit RecordModel(QObject *parent = nullptr);

    void setRecords(const QList<RedPacketRecord> &records) { setRows(records); }
    QList<RedPacketRecord> records() const { return m_rows; }

private:
    QVariant rowData(const RedPacketRecord &record, int column, int role) const override;
};
