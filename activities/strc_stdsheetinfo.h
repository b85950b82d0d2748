#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One bar of a quick test's statistics: the option, the students (names or
// answer lines) and how they count. status: 1 right, 0 wrong, 2 not answered
// or not judged; questionType: 0 fill in the blank, 1 true or false, 2 other.
struct strc_stdSheetinfo
{
    QString item;
    QString name;
    int count = 0;
    int status = 2;
    int questionType = 2;
};

Q_DECLARE_METATYPE(strc_stdSheetinfo)
Q_DECLARE_METATYPE(QList<strc_stdSheetinfo>)
