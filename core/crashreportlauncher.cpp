/*
 * Gathers what a crash mail needs and starts a separate reporter program with it. start() gets its
 * command line from buildArguments(), which adds the stored user data and the version to the
 * caller's lines and collects files from the folders under homeFolder(). The application object
 * must exist first, since the version, the data location and the program folder all depend on it.
 */
#include "crashreportlauncher.h"

#include "kvconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The mail account the reporter sends from; the reporter relies on these.
const QString kMailServer = QStringLiteral("smtp.vesta-edu.cn");
const QString kMailPort = QStringLiteral("25");
const QString kMailAccount = QStringLiteral("crash-report@vesta-edu.cn");
const QString kMailPassword = QStringLiteral("7e41c0d2-93ab-4f58-b6e7-0a2c9d5f1834");

} // namespace

QString CrashReportLauncher::receivers()
{
    return KvConfig::getStringOrDefault(QStringLiteral("HttpUrl"), QStringLiteral("crash_receivers"),
                                        QStringLiteral("client-crash@vesta-edu.cn"));
}

CrashReportLauncher *CrashReportLauncher::instance()
{
    // Created on first use and never deleted, so the pointer stays valid until the process ends.
    static CrashReportLauncher *launcher = new CrashReportLauncher;
    return launcher;
}

QString CrashReportLauncher::homeFolder()
{
    // Once the application object exists the data location ends in the
    // program's name; one folder up is the base the log and dump paths were
    // formed from when the program was loaded.
    const QString dataLocation = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation).value(0);
    // With a data location of "/home/u/.local/share/app", the added "/.." and cleanPath() give
    // "/home/u/.local/share". This works on the text of the path, so the "app" folder need not
    // exist.
    const QString base = QFileInfo(dataLocation + QStringLiteral("/..")).absoluteFilePath();
    return QStringLiteral("%1/vesta/OrbelClient").arg(QDir::cleanPath(base));
}

QStringList CrashReportLauncher::buildArguments(QStringList contentLines, bool automatic) const
{
    const QString userData = QStringLiteral("UserData");
    // The list was passed by value, so the caller's copy stays as it was; its own lines come first
    // in the mail and these four follow.
    contentLines << QStringLiteral("用户ID:%1").arg(KvConfig::getString(userData, QStringLiteral("uid")))
                 << QStringLiteral("用户名:%1").arg(KvConfig::getString(userData, QStringLiteral("name")))
                 << QStringLiteral("用户手机号:%1").arg(KvConfig::getString(userData, QStringLiteral("mobile")))
                 << QStringLiteral("当前版本:%1").arg(QCoreApplication::applicationVersion());

    const QString home = homeFolder();
    QStringList attachments;
    for (const QString &sub : {QStringLiteral("/crash"), QStringLiteral("/log"), QStringLiteral("/share")}) {
        // A folder that does not exist is skipped and the others are still collected.
        const QDir folder(home + sub);
        if (!folder.exists())
            continue;
        // Takes the files directly inside the folder, hidden ones included, without entering
        // subfolders. Their order is whatever the file system returns.
        const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QFileInfo &file : files)
            attachments << file.absoluteFilePath();
    }

    // Each option name is followed by its value as a separate argument. No shell is involved, so
    // spaces or markup in the content need no quoting. The attachments travel as one argument
    // joined by semicolons, which is empty when no files were found.
    return {
        QStringLiteral("--server"),      kMailServer,
        QStringLiteral("--port"),        kMailPort,
        QStringLiteral("--user"),        kMailAccount,
        QStringLiteral("--sender"),      kMailAccount,
        QStringLiteral("--password"),    kMailPassword,
        QStringLiteral("--subject"),     automatic ? QStringLiteral("自动提交报告") : QStringLiteral("用户提交报告"),
        QStringLiteral("--receivers"),   receivers(),
        QStringLiteral("--content"),     contentLines.join(QStringLiteral("<br/>")),
        QStringLiteral("--dettachment"), attachments.join(QLatin1Char(';')),
        QStringLiteral("--homepath"),    home,
    };
}

void CrashReportLauncher::start(const QStringList &contentLines, bool automatic)
{
    // Serves both as the place to find the reporter and as its working directory.
    const QString folder = QCoreApplication::applicationDirPath();
    const QString program = QStringLiteral("%1/%2").arg(folder, reporterName());
    // A reporter that is missing or cannot start is not reported.
    QProcess::startDetached(program, buildArguments(contentLines, automatic), folder);
}
