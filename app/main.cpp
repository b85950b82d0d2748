#include "classroom/kvbasicframe.h"
#include "core/clientstartup.h"
#include "core/crashfilter.h"
#include "core/kvlog.h"
#include "core/kvsingleapplication.h"
#include "core/kvtipmessagebox.h"
#include "service/tzhttpfnc.h"
#include "signin/kvloginpage.h"
#include "signin/upgrademanager.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char *argv[])
{
    // Every window draws with the raster engine: the X11 platform's OpenGL
    // integration, and the GL drivers it loads with the first window, would
    // only slow the start down.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (CrashFilter::isCrashMode())
        return CrashFilter::runCrashMode(argc, argv);

    // The quick-test page's web engine, loaded later as a plugin, shares its GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    KvSingleApplication app(argc, argv, QStringLiteral("RoVavuri"), KvLog::singleInstanceMessageHandler);
    TzHttpFnc::installVersionCheck();

    ClientStartup::Steps steps;
    steps.showAlreadyRunning = [] {
        KvTipMessageBox tip(nullptr);
        tip.setMessage(QObject::tr("tip"), QObject::tr("Client is runnning!"), QObject::tr("ok"), false);
        tip.exec();
    };
    steps.terminate = [](int code) { std::_Exit(code); };
    steps.signIn = [](QString *userName) {
        // Lives until the process ends, as the account it holds is read later.
        auto *login = new KvLoginPage(QString());
        const int result = login->exec();
        *userName = login->GetUserName();
        return result;
    };
    steps.checkUpgrade = [](const QString &userName) {
        auto upgrade = std::make_unique<UpgradeManager>(userName);
        upgrade->checkUpgrade();
        return std::unique_ptr<QObject>(std::move(upgrade));
    };
    steps.openMainWindow = [] {
        auto *frame = new KvBasicFrame;
        frame->GoToCourseList();
        frame->show();
    };
    steps.runEventLoop = [] { return QApplication::exec(); };

    ClientStartup startup(std::move(steps));
    return startup.run(app.isRunning());
}
