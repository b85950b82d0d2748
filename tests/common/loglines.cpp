/*
 * Collects log lines through a Qt message handler. Such a handler is a plain function with no
 * object behind it, so the lines, the replaced handler and the passing mode are file-level
 * variables that the constructor sets, and the destructor puts the old handler back and empties
 * the list.
 */
#include "loglines.h"

#include <QPair>
#include <QVector>

namespace {

QVector<QPair<QtMsgType, QString>> s_lines;
QtMessageHandler s_previous = nullptr;
LogLines::Passing s_passing = LogLines::PassOn;

void keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_lines.append({type, message});
    if (s_passing == LogLines::PassOn && s_previous)
        s_previous(type, context, message);
}

} // namespace

LogLines::LogLines(Passing passing)
{
    s_passing = passing;
    s_previous = qInstallMessageHandler(keep);
}

LogLines::~LogLines()
{
    qInstallMessageHandler(s_previous);
    s_lines.clear();
}

void LogLines::clear()
{
    s_lines.clear();
}

int LogLines::count(const QString &text) const
{
    return lines(text).size();
}

QStringList LogLines::lines(const QString &text) const
{
    QStringList found;
    for (const auto &line : qAsConst(s_lines)) {
        if (line.second.contains(text))
            found << line.second;
    }
    return found;
}

QStringList LogLines::lines(QtMsgType type) const
{
    QStringList found;
    for (const auto &line : qAsConst(s_lines)) {
        if (line.first == type)
            found << line.second;
    }
    return found;
}

QStringList LogLines::withLevels() const
{
    // Indexed by the value of QtMsgType, in which QtInfoMsg comes last although it is less severe:
    // 0 is debug, 4 is info.
    static const char *const levels[] = {"debug", "warning", "critical", "fatal", "info"};
    QStringList all;
    for (const auto &line : qAsConst(s_lines))
        all << QStringLiteral("%1 %2").arg(QLatin1String(levels[line.first]), line.second);
    return all;
}
