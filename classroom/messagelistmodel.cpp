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
    if (m_bound)
        return;
    m_bound = true;
    connect(roster(), &TzWebsocketMode::receiveMsg, this, &MessageListModel::OnReceiveMsg);
    connect(roster(), &TzWebsocketMode::clearAll, this, &MessageListModel::onClearAll);
}

void MessageListModel::OnReceiveMsg()
{
    beginInsertRows(QModelIndex(), m_count, m_count);
    ++m_count;
    endInsertRows();
}

void MessageListModel::onClearAll()
{
    beginResetModel();
    m_count = 0;
    endResetModel();
    emit clearAll();
}

QModelIndex MessageListModel::index(int row, int column, const QModelIndex &parent) const
{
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
