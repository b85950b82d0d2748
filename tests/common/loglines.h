#pragma once

#include <QStringList>
#include <QtGlobal>

// Keeps the program's log lines while it lives (one at a time), passing
// them on to the handler it replaced unless told to swallow them.
class LogLines
{
public:
    enum Passing { PassOn, Swallow };

    explicit LogLines(Passing passing = PassOn);
    ~LogLines();
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    void clear();
    // Lines that contain `text`.
    int count(const QString &text) const;
    // Those lines, in order; every line for an empty `text`.
    QStringList lines(const QString &text = QString()) const;
    // The lines of one level, in order.
    QStringList lines(QtMsgType type) const;
    // Every line as "<level> <text>", the level "debug", "warning",
    // "critical", "fatal" or "info".
    QStringList withLevels() const;
};
