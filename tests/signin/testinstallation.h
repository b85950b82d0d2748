#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// A client installation in the test's sandbox: program files with their
// "hash.sha1", a stand-in "OrbelClient" that only notes that it was started,
// and the uninstall record naming the folder and an installer program.
class TestInstallation
{
public:
    using Files = QMap<QString, QByteArray>;

    explicit TestInstallation(const QString &folder);

    QString folder() const { return m_folder; }
    // Writes the files and their list; the folder holds nothing else of them.
    void install(const Files &files);
    // The program files now in the folder (without the list, the stand-in
    // client and what it notes).
    Files files() const;
    QByteArray installedList() const;

    // Names `program` as the installer in the uninstall record.
    void registerInstaller(const QString &program);
    // An installer that writes its arguments, working folder and client id
    // into "<folder>/installer-call.txt", one per line.
    QString writeRecordingInstaller();
    QString installerCall() const;

    // The file the stand-in client writes when it is started.
    QString restartMarker() const;

    static void writeFile(const QString &path, const QByteArray &bytes, bool executable = false);
    static QByteArray readFile(const QString &path);

private:
    QString m_folder;
};
