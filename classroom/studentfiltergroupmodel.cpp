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
    setFilterRegularExpression(
        QRegularExpression(QStringLiteral("^(?:%1|%2)$")
                               .arg(QString::fromLatin1(StudentFilterMarker), QRegularExpression::escape(group))));
}
