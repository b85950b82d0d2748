#include "messagelistmodel.h"

#include "service/tzwebsocketmode.h"

MessageListModel *MessageListModel::instance()
{
    static MessageListModel *model = new MessageListModel;
    return model;
}

MessageListModel::MessageListModel(QObject *parent)
    : SqlBaseModel(parent)
{}

void MessageListModel::bindSource()
{
    // Bound once: a set of connections per class entry would announce every
    // batch, and pass every clear on, once per class entered so far.
    if (m_bound)
        return;
    m_bound = true;
    connect(roster(), &TzWebsocketMode::receiveMsg, this, &MessageListModel::OnReceiveMsg);
    connect(roster(), &TzWebsocketMode::clearAll, this, &MessageListModel::onClearAll);
}

void MessageListModel::OnReceiveMsg()
{
    // One row per batch, appended and counted here: the messaging model keeps
    // no count of its messages, and rows announced from 0 to a count that
    // stays 0 would tell a view of rows the model never has.
    beginInsertRows(QModelIndex(), m_count, m_count);
    ++m_count;
    endInsertRows();
}

void MessageListModel::onClearAll()
{
    // A clear empties the rows: announced as an insertion, as a batch is, it
    // would give a view one more row where there are none left.
    beginResetModel();
    m_count = 0;
    endResetModel();
    emit clearAll();
}

QModelIndex MessageListModel::index(int row, int column, const QModelIndex &parent) const
{
    // Only a row the model has gets an index: a view takes any valid index
    // for one of its rows.
    if (parent.isValid() || row < 0 || row >= m_count || column != 0)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex MessageListModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int MessageListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant MessageListModel::data(const QModelIndex &, int) const
{
    return QVariant();
}
