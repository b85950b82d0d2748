#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QSize>

// What the red packet's tables share: a list of rows with a fixed number of
// columns, replaced whole, every row 54 pixels high and in dark text unless
// the table's own rowData() says otherwise.
template<typename Row>
class RedPacketTableModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows.size();
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
            return QVariant();
        const QVariant value = rowData(m_rows.at(index.row()), index.column(), role);
        if (value.isValid())
            return value;
        switch (role) {
        case Qt::ForegroundRole:
            return QColor(QStringLiteral("#020202"));
        case Qt::SizeHintRole:
            return QSize(20, 54);
        }
        return QVariant();
    }

protected:
    RedPacketTableModel(int columns, QObject *parent)
        : QAbstractTableModel(parent)
        , m_columns(columns)
    {}

    // The value of one cell; an invalid QVariant leaves it to the defaults.
    virtual QVariant rowData(const Row &row, int column, int role) const = 0;

    void setRows(const QList<Row> &rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

    QList<Row> m_rows;

private:
    const int m_columns;
};
