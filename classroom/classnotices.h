#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

// The notices of the class about its students: lines for the chat that name
// a student, and the tips when a student's connection request fails.
class ClassNotices
{
    Q_DECLARE_TR_FUNCTIONS(KvBasicFrame)

public:
    // "before <name> after", the student's name escaped and in the chat's colour.
    static QString studentLine(const QString &before, const QString &after, int uid);
    // The tip for a failed request of kind "exceed", "unsupport", "no_mic" or
    // "refuse" (by student `uid`), over `window`; other kinds show nothing.
    static void showConnectTip(const QString &type, int uid, QWidget *window);
};
