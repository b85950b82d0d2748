#pragma once

#include <QString>
#include <QtGlobal>

// The installer program's own log: every message goes to
// "<data>/vesta/OrbelUpdater/log/OrbelUpdater_<start time>.txt" (one file a
// run, so the result of an upgrade can be read after the terminal is gone)
// and, as before, to the terminal.
class UpdaterLog
{
public:
    // Installs the message handler; call before the first message.
    static void install();
    static QString filePath();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
};
