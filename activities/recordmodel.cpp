/*
 * Turns a red packet record into what the view asks for, by role and then by column; a pair
 * without an entry yields an invalid QVariant, which the view takes as "nothing set".
 */
#include "recordmodel.h"

#include <QColor>
#include <QIcon>

RecordModel::RecordModel(QObject *parent)
    : RedPacketTableModel(4, parent)
{}

QVariant RecordModel::rowData(const RedPacketRecord &record, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case 0:
            return QString();
        case 1:
            return tr("红包<br/><font color=#888888>%1</font>").arg(record.createTime);
        case 2:
            // Points are shown as spent: a value of 50 reads "-50积分".
            return tr("-%1积分").arg(record.value);
        case 3:
            return tr("查看");
        }
        break;
    case Qt::DecorationRole:
        if (column == 0)
            return QIcon(QStringLiteral(":/res/images/red_packets/packet.png"));
        break;
    case Qt::ForegroundRole:
        if (column == 3)
            return QColor(QStringLiteral("#1d8fdd"));
        break;
    case Qt::TextAlignmentRole:
        if (column == 0 || column == 3)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    // Answered whatever the column, so a click on any cell leads to its packet.
    case IdRole:
        return record.id;
    case CreateTimeRole:
        return record.createTime;
    }
    return QVariant();
}
