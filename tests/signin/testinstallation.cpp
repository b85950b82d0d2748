/*
 * Builds a throwaway client installation on disk that update tests can run against and inspect
 * afterwards. The constructor empties the folder, puts a shell script in the client's place and
 * points the uninstall record at the folder, so it has to run before files are installed.
 * install() then adds the program files and their list, and files() reads back what an update
 * left. The scripts talk to the test through text files in the same folder, which installerCall()
 * reads and restartMarker() names.
 */
#include "testinstallation.h"

#include "devserver/devupdatehost.h"
#include "platform/install/installrecord.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kList = QStringLiteral("hash.sha1");
const QString kClient = QStringLiteral("OrbelClient");
const QString kMarker = QStringLiteral("client-started.txt");
const QString kInstaller = QStringLiteral("recording-installer.sh");
const QString kCall = QStringLiteral("installer-call.txt");

} // namespace

TestInstallation::TestInstallation(const QString &folder)
    : m_folder(folder)
{
    // An earlier run may have left a marker or call file here, which would look like a start that
    // never happened.
    QDir(m_folder).removeRecursively();
    QDir().mkpath(m_folder);
    // The script appends, so two starts leave two lines.
    writeFile(m_folder + QLatin1Char('/') + kClient,
              QStringLiteral("#!/bin/sh\necho started >> \"%1/%2\"\n").arg(m_folder, kMarker).toUtf8(), true);
    InstallRecord record;
    record.setInstallLocation(m_folder);
    record.setUpgraded(false);
    record.sync();
}

void TestInstallation::install(const Files &files)
{
    for (auto it = files.begin(); it != files.end(); ++it)
        writeFile(m_folder + QLatin1Char('/') + it.key(), it.value());
    // The list comes from `files` alone, not from a scan of the folder.
    writeFile(m_folder + QLatin1Char('/') + kList, DevUpdateHost::hashList(files));
}

TestInstallation::Files TestInstallation::files() const
{
    Files files;
    const QDir base(m_folder);
    QDirIterator it(m_folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = base.relativeFilePath(it.next());
        // Skips the harness's own files, so the result compares directly with a release's map.
        if (name != kList && name != kClient && name != kMarker && name != kInstaller && name != kCall)
            files.insert(name, readFile(it.filePath()));
    }
    return files;
}

QByteArray TestInstallation::installedList() const
{
    return readFile(m_folder + QLatin1Char('/') + kList);
}

void TestInstallation::registerInstaller(const QString &program)
{
    InstallRecord record;
    record.setUninstallString(program);
    record.sync();
}

QString TestInstallation::writeRecordingInstaller()
{
    const QString path = m_folder + QLatin1Char('/') + kInstaller;
    // Emptying the output first keeps one call's arguments from mixing with the last. The working
    // folder and client id follow the arguments as the last two lines.
    writeFile(
        path,
        QStringLiteral("#!/bin/sh\nout=\"%1/%2\"\n: > \"$out\"\nfor a in \"$@\"; do echo \"$a\" >> \"$out\"; done\n"
                       "pwd >> \"$out\"\necho \"$ORBEL_CLIENT_PID\" >> \"$out\"\n")
            .arg(m_folder, kCall)
            .toUtf8(),
        true);
    registerInstaller(path);
    return path;
}

QString TestInstallation::installerCall() const
{
    return QString::fromUtf8(readFile(m_folder + QLatin1Char('/') + kCall));
}

QString TestInstallation::restartMarker() const
{
    return m_folder + QLatin1Char('/') + kMarker;
}

void TestInstallation::writeFile(const QString &path, const QByteArray &bytes, bool executable)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

QByteArray TestInstallation::readFile(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty bytes, so a caller cannot tell it from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
