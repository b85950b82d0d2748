#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// Running processes by program name, read from /proc.
namespace ProcessLookup {

// Program names compare without regard to letter case, and a trailing
// ".exe" is ignored on both sides: "OrbelClient.exe" names OrbelClient.
bool sameProgramName(const QString &a, const QString &b);

// The first live process (zombies do not count) whose program is `name`;
// `pid` is left as it was when there is none.
bool findProcessByName(const QString &name, quint32 *pid);

// Whether the process runs (and is no zombie).
bool isAlive(qint64 pid);

} // namespace ProcessLookup

} // namespace platform
