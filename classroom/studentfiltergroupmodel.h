#pragma once

#include <QSortFilterProxyModel>

// Narrows the roster tree to the students of one group; group rows always
// pass. The group id must match exactly ("1" does not pass group "12").
class StudentFilterGroupModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit StudentFilterGroupModel(QObject *parent = nullptr);

    // A group id as text; empty or "-1" passes every student.
    void setKeyword(const QString &currentGroup);
};
