#pragma once

#include <QSettings>
#include <QString>

// The per-user uninstall record of the installed client, as an installer
// leaves it: an INI file "com.OrbelClient.client.ini" in the per-user
// config folder (VESTA/Uninstall/). It names the installer program that
// performs upgrades ("UninstallString"), the folder the client is installed
// in ("InstallLocation") and whether an upgrade has just been installed
// ("upgraded").
class InstallRecord
{
public:
    static QString keyName();
    static QString filePath();

    InstallRecord();

    QString uninstallString() const;
    QString installLocation() const;
    bool upgraded() const;

    void setUninstallString(const QString &program);
    void setInstallLocation(const QString &folder);
    void setUpgraded(bool upgraded);

    // Writes pending changes; false when the file cannot be written.
    bool sync();

private:
    QSettings m_settings;
};
