#pragma once

#include <QStringList>

// Keeps the program's log lines from its construction on, passing them on
// to the handler it replaced.
class LogLines
{
public:
    LogLines();
    ~LogLines();
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    void clear();
    // Lines that contain `text`.
    int count(const QString &text) const;
    // Those lines, in order.
    QStringList lines(const QString &text) const;
};
