#pragma once

#include <QSortFilterProxyModel>

// The roster tree as the student list shows it: rows whose display name
// contains any word of the search keyword, taken literally, and in each
// group speaking students first, then raised hands, then the rest.
class StudentFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit StudentFilterModel(QObject *parent = nullptr);

    // Blank-separated words; any of them passes a row. Group rows always pass.
    void SetKeyword(const QString &keyword);
    // The filter's pattern for `keyword`.
    static QString keywordPattern(const QString &keyword);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
