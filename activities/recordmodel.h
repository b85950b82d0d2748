#pragma once

#include "redpacketrecord.h"

#include <QAbstractTableModel>
#include <QList>

// The class's red packets, one row each: icon, "红包" with the time, the
// points, and "查看" that opens the receivers.
class RecordModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        CreateTimeRole = Qt::UserRole + 2,
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setRecords(const QList<RedPacketRecord> &records);
    QList<RedPacketRecord> records() const { return m_records; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<RedPacketRecord> m_records;
};
