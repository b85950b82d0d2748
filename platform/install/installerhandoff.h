#pragma once

#include <QString>
#include <QStringList>

// The hand-off between the running client and the installer program during
// an upgrade. The client starts the installer detached, telling it its own
// process id, and waits. The installer asks it to quit through the client's
// single-instance channel (a local socket under the single-instance key),
// waits until the process is gone, and only then touches the installed files.
class InstallerHandOff
{
public:
    // What the installer sends over the single-instance channel.
    static QString quitMessage();
    // The single-instance key of the client.
    static QString clientKey();
    // The environment variable that carries the client's process id.
    static QString clientPidVariable();

    // Client side: starts `program` detached in `workingFolder`. On failure
    // returns false and describes why in `error`.
    static bool startInstaller(const QString &program, const QStringList &arguments, const QString &workingFolder,
                               QString *error = nullptr);

    // Installer side: delivers the quit message to the client listening
    // under `key`; false when no client takes it within `timeoutMs`.
    static bool askClientToQuit(const QString &key, int timeoutMs);
    // Installer side: true once process `pid` has ended (a zombie counts as
    // ended), false when it still runs after `timeoutMs`.
    static bool waitUntilGone(qint64 pid, int timeoutMs);
    static bool isRunning(qint64 pid);
};
