/*
 * Swaps an upgrade into the program folder in phases that can be undone. install() runs verify(),
 * which only reads, then stage(), which copies the new files beside their targets, then commit(),
 * which renames old files away and new ones in; a failure goes through rollBack() and discard().
 * The phases share a list of steps in which an empty staged path marks a removal and an empty
 * backup path means that no old file was moved aside. recordVersion() is not part of install(), so
 * the caller runs it after a success.
 */
#include "upgradeinstaller.h"

#include "signin/filedigest.h"
#include "signin/hashlist.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// Both suffixes are added to the full target path: "a.so" is staged as "a.so.orbel-new" and its
// old file waits as "a.so.orbel-old", in the same folder.
const QString kStagedSuffix = QStringLiteral(".orbel-new");
const QString kBackupSuffix = QStringLiteral(".orbel-old");

} // namespace

UpgradeInstaller::UpgradeInstaller(const QString &installFolder, const QString &version, const QString &downloadFolder,
                                   const QStringList &added, const QStringList &removed)
    : m_installFolder(installFolder)
    , m_version(version)
    , m_downloadFolder(downloadFolder)
    , m_added(added)
    , m_removed(removed)
{}

QStringList UpgradeInstaller::splitList(const QString &joined)
{
    // Splitting an empty string would give a list with one empty name, hence the special case.
    // "a$b" gives the two names "a" and "b".
    return joined.isEmpty() ? QStringList() : joined.split(QLatin1Char('$'));
}

QString UpgradeInstaller::listPath() const
{
    // Dots become underscores: version "3.1.4" gives "3_1_4.sha1" in the download folder.
    QString underscored = m_version;
    underscored.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("%1/%2.sha1").arg(m_downloadFolder, underscored);
}

// Stops at the first problem and sets *error only then. The program runs it before it asks the
// client to quit, and install() runs it again just before copying.
bool UpgradeInstaller::verify(QString *error) const
{
    const HashList list(listPath());
    if (!list.isReadable() || list.keys().isEmpty()) {
        *error = QStringLiteral("the file list %1 is missing or empty").arg(listPath());
        return false;
    }
    const QString data = m_downloadFolder + QStringLiteral("/data");
    for (const QString &name : m_added) {
        // An empty path means the name was refused. It is resolved against both folders because
        // stage() reads from one and writes to the other.
        const QString source = HashList::localPath(data, name);
        if (source.isEmpty() || HashList::localPath(m_installFolder, name).isEmpty()) {
            *error = QStringLiteral("refused file name \"%1\"").arg(name);
            return false;
        }
        const QByteArray expected = list.digest(name);
        if (expected.isEmpty()) {
            *error = QStringLiteral("%1 has no SHA-1 in the file list").arg(name);
            return false;
        }
        QString readError;
        const QByteArray actual = FileDigest::sha1(source, &readError);
        // Even a zero-length file has a SHA-1, so an empty result can only stand for a failed
        // read.
        if (actual.isEmpty()) {
            *error = QStringLiteral("cannot read %1: %2").arg(source, readError);
            return false;
        }
        if (actual != expected) {
            *error = QStringLiteral("%1 does not match its SHA-1").arg(name);
            return false;
        }
    }
    // Files to remove need no digest, just an acceptable name; one that is already gone passes.
    for (const QString &name : m_removed) {
        if (HashList::localPath(m_installFolder, name).isEmpty()) {
            *error = QStringLiteral("refused file name \"%1\"").arg(name);
            return false;
        }
    }
    return true;
}

bool UpgradeInstaller::install(QString *error)
{
    if (!verify(error))
        return false;
    QList<Step> steps;
    if (!stage(&steps, error)) {
        discard(steps);
        return false;
    }
    // Counts the steps that commit() has begun to change, which tells rollBack() how far to go
    // back.
    int done = 0;
    if (!commit(&steps, &done, error)) {
        rollBack(steps, done);
        discard(steps);
        return false;
    }
    // Only now are the old files no longer needed.
    for (const Step &step : qAsConst(steps)) {
        if (!step.backup.isEmpty())
            QFile::remove(step.backup);
    }
    return true;
}

// Copies every new file beside its target first, so the switch-over itself
// is only renames within the program folder.
bool UpgradeInstaller::stage(QList<Step> *steps, QString *error) const
{
    const QString data = m_downloadFolder + QStringLiteral("/data");
    QList<QPair<QString, QString>> copies; // source, target
    for (const QString &name : m_added)
        copies.append({HashList::localPath(data, name), HashList::localPath(m_installFolder, name)});
    // The list of what is installed now, for the next upgrade's comparison.
    copies.append({listPath(), m_installFolder + QStringLiteral("/hash.sha1")});

    for (const auto &copy : qAsConst(copies)) {
        const QString &source = copy.first;
        Step step;
        step.target = copy.second;
        step.staged = step.target + kStagedSuffix;
        QDir().mkpath(QFileInfo(step.target).absolutePath());
        // QFile::copy does not overwrite, so a copy left by an interrupted run has to go first.
        QFile::remove(step.staged);
        if (!QFile::copy(source, step.staged)) {
            *error = QStringLiteral("cannot copy %1 to %2").arg(source, step.staged);
            return false;
        }
        // The new file keeps the permissions of the one it replaces, so a
        // program stays executable.
        if (QFileInfo::exists(step.target))
            QFile::setPermissions(step.staged, QFileInfo(step.target).permissions());
        steps->append(step);
    }
    for (const QString &name : m_removed) {
        // A name in both lists counts as added. Removal steps come after the copies, so without
        // this check the file just put in place would be taken away again.
        if (m_added.contains(name))
            continue;
        Step step;
        step.target = HashList::localPath(m_installFolder, name);
        steps->append(step);
    }
    return true;
}

bool UpgradeInstaller::commit(QList<Step> *steps, int *done, QString *error)
{
    for (Step &step : *steps) {
        // A missing target is no error: it is a new file, or a removal with nothing left to
        // remove. The backup path then stays empty.
        if (QFileInfo::exists(step.target)) {
            step.backup = step.target + kBackupSuffix;
            // QFile::rename refuses an existing destination, so an old backup is cleared first.
            QFile::remove(step.backup);
            if (!QFile::rename(step.target, step.backup)) {
                step.backup.clear();
                *error = QStringLiteral("cannot move %1 aside").arg(step.target);
                return false;
            }
        }
        // Counted between the two renames, so that a step whose old file is aside but whose new
        // file failed to go in is still undone. If step 1 fails at the second rename, done is 2
        // and steps 1 and 0 are rolled back; if it fails at the first, done is 1 and only step 0
        // is.
        ++*done;
        if (!step.staged.isEmpty() && !QFile::rename(step.staged, step.target)) {
            *error = QStringLiteral("cannot put %1 in place").arg(step.target);
            return false;
        }
    }
    return true;
}

void UpgradeInstaller::rollBack(const QList<Step> &steps, int done)
{
    // Newest first. The target is removed before the backup is renamed because the rename would
    // not replace it.
    for (int i = done - 1; i >= 0; --i) {
        const Step &step = steps.at(i);
        // The new file, where it got in place; then the old one back.
        if (!step.staged.isEmpty())
            QFile::remove(step.target);
        if (!step.backup.isEmpty() && !QFile::rename(step.backup, step.target))
            qWarning() << "[UpgradeInstaller] cannot restore" << step.target;
    }
}

// Copies that were already renamed into place no longer exist under the staged name, so removing
// them does nothing.
void UpgradeInstaller::discard(const QList<Step> &steps)
{
    for (const Step &step : steps) {
        if (!step.staged.isEmpty())
            QFile::remove(step.staged);
    }
}

bool UpgradeInstaller::recordVersion(const QString &configFolder, QString *error) const
{
    QSettings config(configFolder + QStringLiteral("/config.ini"), QSettings::IniFormat);
    config.setIniCodec("UTF-8");
    config.setValue(QStringLiteral("version/version"), m_version);
    // Writes the file now; without it status() could not yet report a failed write.
    config.sync();
    if (config.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot write %1").arg(config.fileName());
        return false;
    }
    return true;
}
