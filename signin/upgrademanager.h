#pragma once

#include "versionchannels.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class KvStartPage;

// The update check after sign-in. Asks the server for its version document,
// picks the values for the signed-in account (white list, black list or
// everybody), and then shows the notice about the installed build, the
// forced or the optional upgrade dialog. An accepted upgrade downloads the
// changed files and hands them to the installer program, and the process
// ends once the installer asks it to. Blocks: the request waits in a local
// event loop and every dialog is modal.
class UpgradeManager : public QObject
{
    Q_OBJECT

public:
    explicit UpgradeManager(const QString &userName, QObject *parent = nullptr);
    ~UpgradeManager() override;

    // Runs the check; returns whether the program may go on. Does not return
    // once the installer has started.
    bool checkUpgrade();

    // The signed difference of two "major.minor.patch" versions: below 0
    // when `a` is older. Versions of fewer than three parts compare equal. A
    // difference too large for 64 bits gives the end of the range with its sign.
    static qint64 compareVersion(const QString &a, const QString &b);

    // What runs once the installer has started; by default
    // waitForInstallerAndExit. Tests put a recorder here.
    void setExitHandler(std::function<void()> handler);
    // Waits until the installer asks the application to quit over the
    // single-instance channel, then ends the process with code 0.
    [[noreturn]] static void waitForInstallerAndExit();

public slots:
    // The check itself.
    void DownloadCompleted();

private:
    void runUpgrade(const VersionChannels::Channel &chosen, bool forced);
    void handOff(const QString &version);
    void releaseSplash();

    VersionChannels m_channels;
    QString m_account;
    QString m_latestVersion;
    bool m_goOn = true;
    QPointer<KvStartPage> m_splash;
    std::function<void()> m_exitHandler;
};
