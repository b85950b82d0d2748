/*
 * Keeps the record in one QSettings object bound to the INI file. Setters change the values held
 * in memory, and sync() forces them to disk and reports the result. Folder and program are stored
 * as given and get native separators only when read.
 */
#include "installrecord.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// These spellings are part of the file format: a renamed key no longer finds the values in
// existing records.
const QString kUninstallString = QStringLiteral("UninstallString");
const QString kInstallLocation = QStringLiteral("InstallLocation");
const QString kUpgraded = QStringLiteral("upgraded");

} // namespace

QString InstallRecord::keyName()
{
    return QStringLiteral("com.OrbelClient.client");
}

QString InstallRecord::filePath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QStringLiteral("%1/VESTA/Uninstall/%2.ini").arg(config, keyName());
}

InstallRecord::InstallRecord()
    : m_settings(filePath(), QSettings::IniFormat)
{}

QString InstallRecord::uninstallString() const
{
    return QDir::toNativeSeparators(m_settings.value(kUninstallString).toString());
}

QString InstallRecord::installLocation() const
{
    return QDir::toNativeSeparators(m_settings.value(kInstallLocation).toString());
}

bool InstallRecord::upgraded() const
{
    // A missing entry reads as false, so a new record does not pass for an upgrade.
    return m_settings.value(kUpgraded, false).toBool();
}

void InstallRecord::setUninstallString(const QString &program)
{
    m_settings.setValue(kUninstallString, program);
}

void InstallRecord::setInstallLocation(const QString &folder)
{
    m_settings.setValue(kInstallLocation, folder);
}

void InstallRecord::setUpgraded(bool upgraded)
{
    m_settings.setValue(kUpgraded, upgraded);
}

bool InstallRecord::sync()
{
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}
