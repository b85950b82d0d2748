#include "studentfiltergroupmodel.h"

#include "studentrole.h"

#include <QRegularExpression>

StudentFilterGroupModel::StudentFilterGroupModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setFilterRole(StudentRole::GroupFilter);
    setDynamicSortFilter(true);
}

void StudentFilterGroupModel::setKeyword(const QString &currentGroup)
{
    bool ok = false;
    QString group = currentGroup;
    if (group.toInt(&ok) == -1 && ok)
        group.clear();
    if (group.isEmpty()) {
        setFilterRegularExpression(QRegularExpression());
        return;
    }
    // The whole group id, as written: found anywhere in the id, group "1"
    // would also show the students of groups 12, 21 and 100.
    setFilterRegularExpression(
        QRegularExpression(QStringLiteral("^(?:%1|%2)$")
                               .arg(QString::fromLatin1(StudentFilterMarker), QRegularExpression::escape(group))));
}
