#pragma once

#include <QAbstractItemModel>

// The class's students as a tree: the group rows Online, Offline, Assistant
// and Tourist with the students of the roster under them. Stand-in until
// the student panel lands: one column with a display text per row (the
// student's name and group) and the uid; it is reset on every roster change
// instead of following the roster row by row.
class SqlTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // Group ids of the four top-level rows.
    enum Group { Online = 0x100, Offline = 0x200, Assistant = 0x300, Tourist = 0x400 };
    enum Role { UidRole = Qt::UserRole + 1, GroupTitleRole = 513, GroupHeaderRole = 514 };

    static SqlTreeModel *instance();

    // Follows the roster of the messaging model; calling it again adds no
    // second connection.
    void ConnectRoster();
    // Tells a speaking student to stop, and not to rejoin when `noNeedRejoin`.
    void SendStudentSignal(int uid, int token, bool noNeedRejoin);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void resetStudentStatus();
    void agora_noneed_rejoin(bool agora_noneed_rejoin);

private slots:
    void resetAll();

private:
    SqlTreeModel() = default;

    static int groupOfRow(int row);
    QString groupTitle(int group) const;
    QVariant studentData(int group, int row, int role) const;
};
