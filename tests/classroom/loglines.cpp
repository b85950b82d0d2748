/*
 * Collects log lines in file-wide state, since a Qt message handler is a plain function without an
 * object. Let only one LogLines live at a time.
 */
#include "loglines.h"

#include <QtGlobal>

namespace {

QStringList s_lines;
QtMessageHandler s_previous = nullptr;

void keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_lines << message;
    if (s_previous)
        s_previous(type, context, message);
}

} // namespace

LogLines::LogLines()
{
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
    // Adds one per matching line, however often `text` occurs in it.
    int found = 0;
    for (const QString &line : qAsConst(s_lines))
        found += line.contains(text);
    return found;
}

QStringList LogLines::lines(const QString &text) const
{
    return s_lines.filter(text);
}
