#include "clientstartup.h"

#include "crashfilter.h"
#include "kvconfig.h"
#include "kvlog.h"
#include "kvstartpage.h"
#include "kvwindowposition.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

ClientStartup::ClientStartup(Steps steps)
    : m_steps(std::move(steps))
{}

ClientStartup::~ClientStartup() = default;

int ClientStartup::run(bool anotherInstanceRuns)
{
    qInstallMessageHandler(KvLog::mainMessageHandler);
    CrashFilter::install();

    const QString version = KvConfig::instance()->getVersion();
    qDebug().noquote() << "version:" << version;
    QCoreApplication::setApplicationVersion(version);

    QDir().mkpath(QFileInfo(KvLog::dumpFile()).absolutePath());

    auto *startPage = new KvStartPage;
    // In the middle of the screen, where a window manager puts it on a first
    // start. Left to place it, it put the page of a second start, which stays
    // behind "Client is runnning!", into a corner the windows of the running
    // instance left free.
    KvWindowPosition::centreOver(startPage, nullptr);
    startPage->show();

    const QString programFolder = QCoreApplication::applicationDirPath();
    qWarning().noquote() << "path:" << programFolder;

    m_translations.install(programFolder);

    if (anotherInstanceRuns) {
        m_steps.showAlreadyRunning();
        m_steps.terminate(0);
        return 0; // reached only when terminate() does not end the process
    }

    startPage->hide();
    startPage->deleteLater();

    int exitCode = 0;
    QString userName;
    if (m_steps.signIn(&userName) == 1) {
        std::unique_ptr<QObject> upgrade = m_steps.checkUpgrade(userName);
        m_steps.openMainWindow();
        qDebug("login successed! KvBasicFrame show...");
        exitCode = m_steps.runEventLoop();
        upgrade.reset();
    }

    qDebug() << "--------------client exit-------------" << exitCode << " "
             << QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh:mm:ss"));
    return exitCode;
}
