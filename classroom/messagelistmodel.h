#pragma once

#include "sqlbasemodel.h"

// The class chat as a flat item model: one row per batch of text messages
// the messaging model reported since the last clear. It holds no row data
// (the chat panel shows the lines); it tells whoever follows it that lines
// arrived or were cleared.
class MessageListModel : public SqlBaseModel
{
    Q_OBJECT

public:
    static MessageListModel *instance();

    // Follows the messaging model. Binding again adds nothing.
    void bindSource();

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void clearAll();

public slots:
    void OnReceiveMsg();

private slots:
    void onClearAll();

private:
    explicit MessageListModel(QObject *parent = nullptr);

    int m_count = 0;
    bool m_bound = false;
};
