#pragma once

#include <QMetaType>
#include <QString>

// One status class of a quick test (right, wrong or not answered): how many
// students and their names, each followed by ",".
struct sheetStatus
{
    int count = 0;
    QString names;
    QString extra;
};

Q_DECLARE_METATYPE(sheetStatus)
