/*
 * Runs the update check in one blocking pass whose result, whether the program may go on, is kept
 * in m_goOn. DownloadCompleted fetches the version document, looks first at its install part and
 * then at the channel chosen for the account, and calls runUpgrade when a newer version is there.
 * An accepted dialog leads to handOff, which downloads the files and starts the installer. m_goOn
 * starts true, so only the paths that clear it stop the program; a failed request is not one of
 * them.
 */
#include "upgrademanager.h"

#include "downloaddialog.h"
#include "upgradeinfodialog.h"
#include "upgradepromptdialog.h"
#include "upgradeselectdialog.h"
#include "versioninfo.h"

#include "core/kvglobalconfig.h"
#include "core/kvmessagebox.h"
#include "core/kvsingleapplication.h"
#include "core/kvstartpage.h"
#include "platform/install/installerhandoff.h"
#include "platform/install/installrecord.h"
#include "service/tzhttpfnc.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

void showError(const QString &text)
{
    KvMessageBox::execMessage(nullptr, UpgradeManager::tr("错误"), text, QMessageBox::Ok);
}

} // namespace

UpgradeManager::UpgradeManager(const QString &userName, QObject *parent)
    : QObject(parent)
    , m_account(userName)
    , m_exitHandler(&UpgradeManager::waitForInstallerAndExit)
{}

UpgradeManager::~UpgradeManager()
{
    // Still set when the check ended before releaseSplash, as after a failed request; otherwise
    // this deletes null.
    delete m_splash;
}

void UpgradeManager::setExitHandler(std::function<void()> handler)
{
    m_exitHandler = std::move(handler);
}

bool UpgradeManager::checkUpgrade()
{
    m_splash = new KvStartPage;
    m_splash->show();
    DownloadCompleted();
    return m_goOn;
}

qint64 UpgradeManager::compareVersion(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    if (left.size() < 3 || right.size() < 3)
        return 0;
    // Each part is padded to three digits and the three are read as one number: "2.1.10" gives
    // 002001010 and "2.1.9" gives 002001009, so the difference is 1, where comparing the texts
    // would put 2.1.9 higher. A part that is not a number makes the whole read as 0.
    const auto number = [](const QStringList &parts) {
        const QLatin1Char zero('0');
        return QStringLiteral("%1%2%3")
            .arg(parts.at(0), 3, zero)
            .arg(parts.at(1), 3, zero)
            .arg(parts.at(2), 3, zero)
            .toLongLong();
    };
    const qint64 x = number(left);
    const qint64 y = number(right);
    // Parts such as "-9223372036854" reach the ends of the range, where the
    // difference no longer fits: then only its sign is kept.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    // With y negative, highest + y cannot overflow, while x - y could.
    if (y < 0 && x > highest + y)
        return highest;
    if (y > 0 && x < lowest + y)
        return lowest;
    return x - y;
}

void UpgradeManager::releaseSplash()
{
    if (m_splash)
        m_splash->deleteLater();
    m_splash = nullptr;
}

void UpgradeManager::DownloadCompleted()
{
    if (m_splash)
        m_splash->hide();
    qDebug() << "Completed...";

    QString errorText;
    const QJsonObject reply = TzHttpFnc::instance()->GetVersionInfo(QStringLiteral("teacher_2"), errorText);
    const QJsonObject document = TzHttpFnc::GetResultObject(reply);
    if (!errorText.isEmpty()) {
        qWarning() << "[UpgradeManager] the update check failed:" << errorText;
        showError(tr("版本信息获取失败%1").arg(errorText));
        return;
    }

    const QString running = QCoreApplication::applicationVersion();
    m_channels = VersionChannels::fromJson(document);
    const VersionChannels::Channel chosen = m_channels.choose(VersionChannels::listKey(m_account));
    m_latestVersion = chosen.version;

    const QJsonObject install = document.value(QStringLiteral("install")).toObject();
    // The running build gets the notice when it is older than min_version or its exact text stands
    // in the version list. A missing min_version reads as an empty text, which compares equal and
    // so does not trigger it.
    if (compareVersion(running, install.value(QStringLiteral("min_version")).toString()) < 0
        || install.value(QStringLiteral("version")).toArray().contains(running)) {
        const VersionInfo info = VersionInfo::fromJson(QJsonDocument(install.value(QStringLiteral("data")).toObject()));
        releaseSplash();
        UpgradePromptDialog prompt(info);
        if (prompt.exec() != QDialog::Accepted)
            m_goOn = false;
        // Accepting the notice goes on with the installed build, and this check offers no upgrade
        // after it.
        return;
    }
    releaseSplash();

    const qint64 difference = compareVersion(running, m_latestVersion);
    qDebug().noquote() << "----当前版本:" << running;
    qDebug().noquote() << "----服务端最新版本:" << chosen.version;
    // A missing latest version compares equal and ends here as up to date.
    if (difference >= 0) {
        qDebug() << "------当前版本为最新版本------";
        return;
    }
    runUpgrade(chosen, compareVersion(running, chosen.minVersion) < 0);
}

void UpgradeManager::runUpgrade(const VersionChannels::Channel &chosen, bool forced)
{
    if (forced) {
        qDebug() << "----强制升级----";
        UpgradeInfoDialog dialog;
        dialog.setVersion(chosen.version);
        dialog.setDescription(chosen.description);
        // Closing the forced dialog ends the program; declining the optional one below lets it go
        // on.
        if (dialog.exec() == QDialog::Rejected) {
            m_goOn = false;
            return;
        }
    } else {
        qDebug() << "----选择升级----";
        UpgradeSelectDialog dialog;
        dialog.setVersion(chosen.version);
        if (dialog.exec() == QDialog::Rejected) {
            m_goOn = true;
            return;
        }
    }
    handOff(chosen.version);
}

void UpgradeManager::handOff(const QString &version)
{
    const InstallRecord record;
    const QString program = record.uninstallString();
    // Checked before the download, so nothing is fetched that no program could install.
    if (program.isEmpty() || !QFileInfo::exists(program)) {
        showError(tr("自动升级模块丢失，请从官方网站下载完整安装包安装。"));
        m_goOn = false;
        return;
    }

    DownloadDialog download(version);
    const QString location = record.installLocation();
    // The installer changes the files of the install location. Compared with
    // the list beside a program started from elsewhere, files the new version
    // still needs would be counted as removed and changed ones left as they are.
    if (!location.isEmpty())
        download.setInstalledListPath(QDir(location).filePath(QStringLiteral("hash.sha1")));
    download.GetSha1File();
    // A download that is not completed ends the program, also when the upgrade was optional.
    if (download.exec() != QDialog::Accepted) {
        m_goOn = false;
        return;
    }

    // The last two are lists joined with '$', as in "a.dll$b.dll"; an empty list still takes its
    // place as an empty argument.
    const QStringList arguments = {
        QStringLiteral("--%1").arg(QStringLiteral("upgrade")),
        version,
        download.GetTempDir().absolutePath(),
        download.GetAddedFiles().join(QLatin1Char('$')),
        download.GetRemovedFiles().join(QLatin1Char('$')),
    };
    QString startError;
    if (!InstallerHandOff::startInstaller(program, arguments, location, &startError)) {
        const QString text = tr("自动升级模块调起失败\n path:%1 \n param: %2 \n wd: %3\n")
                                 .arg(program, arguments.join(QLatin1Char('\n')), location);
        qWarning().noquote() << text;
        qWarning().noquote() << "[UpgradeManager] the installer did not start:" << startError;
        showError(text);
        // Nothing would ever ask this process to quit: it goes on with the
        // installed version, and the download goes with the dialog.
        return;
    }
    // Comes before the handler, since a replaced one may return and let the dialog go while the
    // installer still needs the files.
    download.keepDownloadedFiles();
    m_exitHandler();
}

void UpgradeManager::waitForInstallerAndExit()
{
    QEventLoop loop;
    if (auto *app = qobject_cast<KvSingleApplication *>(QCoreApplication::instance())) {
        connect(app, &KvSingleApplication::messageAvailable, &loop, [](const QString &message) {
            if (message == InstallerHandOff::quitMessage())
                QCoreApplication::quit();
        });
    }
    // Blocks until a quit ends the loop. With another application class no message is connected,
    // so the quit has to come from elsewhere.
    loop.exec();
    qWarning() << "##Upgrade before exit";
    QCoreApplication::exit(0);
    // _Exit runs no destructors or exit handlers, so the settings and the stdio buffers are
    // written out by hand first.
    KvGlobalConfig::instance()->sync();
    std::fflush(nullptr);
    std::_Exit(0);
}
