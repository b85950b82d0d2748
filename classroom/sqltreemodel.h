#pragma once

#include "sqlbasemodel.h"
#include "studentrole.h"

#include <QMap>

struct OnlineRecord;
class UidToken;

// The class's students as a two-level tree: the four group rows Online,
// Offline, Assistant (always empty) and Tourist, and under each the rows of
// the messaging model's list of that group. Rows are resolved from the
// roster on every read; the model follows the roster's list changes row by
// row.
//
// The model keeps the row count it last told its views for each group, and
// moves it only inside a begin/end pair: a change announced with an empty
// or impossible range, an end without its begin, or a list that does not
// hold the rows announced, is caught up by a reset instead of corrupting
// the views.
class SqlTreeModel : public SqlBaseModel
{
    Q_OBJECT

public:
    // Group ids of the four top-level rows; a student row's internal id is
    // its group's id plus one.
    enum Group { Online = 0x100, Offline = 0x200, Assistant = 0x300, Tourist = 0x400 };

    static SqlTreeModel *instance();

    // Follows the roster of the messaging model. Only the first call
    // connects: a second class entry adds no second set of connections.
    void ConnectRoster();

    // The place of a device code in the status order (0 for an unknown code).
    int deviceOrder(int deviceCode) const { return m_statusOrder.value(deviceCode, 0); }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // What a student row sorts by, read in one go: the sorting proxy
    // compares rows many times over in a burst of arrivals.
    StudentSortKey sortKey(const QModelIndex &index) const;

public slots:
    void ResetAll();
    void OnBeginInsertOnline(int first, int last);
    void OnBeginRemoveOnline(int first, int last);
    void OnBeginMoveOnline(int first, int last, int destination);
    void OnUpdateOnline(int first, int last);
    void OnBeginInsertOffline(int first, int last);
    void OnBeginRemoveOffline(int first, int last);
    void OnBeginMoveOffline(int first, int last, int destination);
    void OnUpdateOffline(int first, int last);
    void OnBeginInsertTourist(int first, int last);
    void OnBeginRemoveTourist(int first, int last);
    void OnBeginMoveTourist(int first, int last, int destination);
    void OnUpdateTourist(int first, int last);

private slots:
    void onEndOnline() { endChange(OnlineList); }
    void onEndOffline() { endChange(OfflineList); }
    void onEndTourist() { endChange(TouristList); }

private:
    enum List { OnlineList, OfflineList, TouristList, ListCount };
    enum class Change { None, Insert, Remove, Move, Broken };

    explicit SqlTreeModel(QObject *parent = nullptr);

    static int headerRow(List list);
    static QString groupTitle(int group);
    int actualCount(List list) const;
    QModelIndex header(List list) const
    {
        return createIndex(headerRow(list), 0, quintptr((headerRow(list) + 1) * 0x100));
    }
    void beginInsert(List list, int first, int last);
    void beginRemove(List list, int first, int last);
    void update(List list, int first, int last);
    void endChange(List list);
    // Closes a change left open by a begin whose end never came.
    void closeOpenChange(List list);
    // False when the row has no student record.
    bool findRecords(int group, int row, const OnlineRecord **online, const StudentRecord **student) const;
    QVariant studentData(int group, int row, int role) const;

    QMap<int, int> m_statusOrder;
    int m_counts[ListCount] = {0, 0, 0};
    Change m_open[ListCount] = {Change::None, Change::None, Change::None};
    int m_openSize[ListCount] = {0, 0, 0};
    bool m_connected = false;
};
