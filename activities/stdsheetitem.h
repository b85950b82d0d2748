#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One student's answer for the choice question's select bar; status 1
// right, 0 wrong, 2 not answered.
struct stdSheetItem
{
    QString option;
    QString name;
    int status = 2;
};

Q_DECLARE_METATYPE(stdSheetItem)
Q_DECLARE_METATYPE(QList<stdSheetItem>)
