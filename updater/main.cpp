// OrbelUpdater: the installer program the client hands an upgrade to.
//
//   OrbelUpdater --upgrade <version> <download folder> <added> <removed>
//       started by the client in the program folder; <added> and <removed>
//       are "$"-joined file names. Checks the download, asks the client to
//       quit, waits until it has, installs, and starts the client again. A
//       download that fails its checks installs nothing.
//   OrbelUpdater --register <program folder>
//       writes the per-user uninstall record that names this program and the
//       folder, as an installer would.
//
// Every run logs to "<data>/vesta/OrbelUpdater/log/" as well as to stderr.

#include "updaterlog.h"
#include "upgradeinstaller.h"

#include "platform/install/installerhandoff.h"
#include "platform/install/installrecord.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

constexpr int QuitTimeoutMs = 10000;
constexpr int ExitTimeoutMs = 60000;

int registerInstallation(const QString &folder)
{
    InstallRecord record;
    record.setUninstallString(QCoreApplication::applicationFilePath());
    record.setInstallLocation(QDir(folder).absolutePath());
    if (!record.sync()) {
        qCritical() << "[OrbelUpdater] cannot write" << InstallRecord::filePath();
        return 1;
    }
    qInfo() << "[OrbelUpdater] registered" << QDir(folder).absolutePath() << "in" << InstallRecord::filePath();
    return 0;
}

// The client waits in its event loop until it is asked to quit; the files
// are only touched once it is gone.
bool stopClient()
{
    const qint64 pid = qEnvironmentVariableIntValue(qPrintable(InstallerHandOff::clientPidVariable()));
    if (!InstallerHandOff::askClientToQuit(InstallerHandOff::clientKey(), QuitTimeoutMs))
        qWarning() << "[OrbelUpdater] the client could not be asked to quit";
    if (pid > 0 && !InstallerHandOff::waitUntilGone(pid, ExitTimeoutMs)) {
        qCritical() << "[OrbelUpdater] the client" << pid << "still runs; nothing installed";
        return false;
    }
    return true;
}

// The configuration sits where the client reads it: the program folder,
// unless the environment names another one (development and test runs).
QString configFolder(const QString &installFolder)
{
    const QString fromEnvironment = qEnvironmentVariable("ORBEL_CONFIG_DIR");
    return fromEnvironment.isEmpty() ? installFolder : fromEnvironment;
}

void restartClient(const QString &installFolder)
{
    const QString client = installFolder + QStringLiteral("/OrbelClient");
    if (!QProcess::startDetached(client, {}, installFolder))
        qCritical() << "[OrbelUpdater] cannot start" << client;
}

int upgrade(const QStringList &arguments)
{
    if (arguments.size() != 4) {
        qCritical() << "[OrbelUpdater] --upgrade wants <version> <download folder> <added> <removed>";
        return 2;
    }
    const QString version = arguments.at(0);
    const QString downloadFolder = arguments.at(1);
    InstallRecord record;
    const QString installFolder = record.installLocation().isEmpty() ? QDir::currentPath() : record.installLocation();
    UpgradeInstaller installer(installFolder, version, downloadFolder, UpgradeInstaller::splitList(arguments.at(2)),
                               UpgradeInstaller::splitList(arguments.at(3)));

    QString error;
    const bool sound = installer.verify(&error);
    if (!sound)
        qCritical() << "[OrbelUpdater] the download is refused:" << error;
    if (!stopClient())
        return 1;

    int code = 1;
    if (sound && installer.install(&error)) {
        QString versionError;
        if (!installer.recordVersion(configFolder(installFolder), &versionError))
            qWarning() << "[OrbelUpdater]" << versionError;
        record.setUpgraded(true);
        record.sync();
        qInfo() << "[OrbelUpdater] installed version" << version << "in" << installFolder;
        code = 0;
    } else if (sound) {
        qCritical() << "[OrbelUpdater] installing failed, the installed files are kept:" << error;
    }
    // The download folder is ours now; only a folder that holds the
    // release's list is taken for one.
    if (QFileInfo::exists(installer.listPath()))
        QDir(downloadFolder).removeRecursively();
    // The client comes back whether or not the upgrade went in.
    restartClient(installFolder);
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    UpdaterLog::install();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("OrbelUpdater"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Installs an upgrade of the Orbel client."));
    parser.addHelpOption();
    const QCommandLineOption upgradeOption(QStringLiteral("upgrade"), QStringLiteral("Install a downloaded upgrade."));
    const QCommandLineOption registerOption(QStringLiteral("register"),
                                            QStringLiteral("Record <folder> as the installed client."),
                                            QStringLiteral("folder"));
    parser.addOptions({upgradeOption, registerOption});
    parser.process(app);

    if (parser.isSet(registerOption))
        return registerInstallation(parser.value(registerOption));
    if (parser.isSet(upgradeOption))
        return upgrade(parser.positionalArguments());
    parser.showHelp(2);
}
