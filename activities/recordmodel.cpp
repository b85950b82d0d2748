#include "recordmodel.h"

#include <QColor>
#include <QIcon>
#include <QSize>

void RecordModel::setRecords(const QList<RedPacketRecord> &records)
{
    beginResetModel();
    m_records = records;
    endResetModel();
}

int RecordModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_records.size();
}

int RecordModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant RecordModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_records.size())
        return QVariant();
    const RedPacketRecord &record = m_records.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case 0:
            return QString();
        case 1:
            return QStringLiteral("红包<br/><font color=#888888>%1</font>").arg(record.createTime);
        case 2:
            return QStringLiteral("-%1积分").arg(record.value);
        case 3:
            return QStringLiteral("查看");
        }
        break;
    case Qt::DecorationRole:
        if (column == 0)
            return QIcon(QStringLiteral(":/res/images/red_packets/packet.png"));
        break;
    case Qt::ForegroundRole:
        return QColor(column == 3 ? QStringLiteral("#1d8fdd") : QStringLiteral("#020202"));
    case Qt::TextAlignmentRole:
        if (column == 0 || column == 3)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        return QSize(20, 54);
    case IdRole:
        return record.id;
    case CreateTimeRole:
        return record.createTime;
    }
    return QVariant();
}
