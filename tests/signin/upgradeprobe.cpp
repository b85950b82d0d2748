// The update check as the client runs it after sign-in, in a process of its
// own, for what only shows from outside: the hand-off to the real installer
// and the end of the process it brings.
//
//   upgradeprobe <account> [<dialog class>=<button> ...]
//
// Runs under the client's single-instance key, reads the version from
// "config.ini" as the client does, answers the named dialogs, and prints
// "goOn=<0|1>" when the check returns. A hand-off ends the process first.

#include "signin/upgrademanager.h"

#include "core/kvconfig.h"
#include "core/kvsingleapplication.h"
#include "modalscript.h"

#include <cstdio>

namespace {

void logToStandardError(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::fflush(stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    KvSingleApplication app(argc, argv, QStringLiteral("RoVavuri"), logToStandardError);
    QCoreApplication::setApplicationVersion(KvConfig::instance()->getVersion());
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: upgradeprobe <account> [<dialog class>=<button> ...]\n");
        return 2;
    }
    QMap<QString, QString> answers;
    for (const QString &answer : arguments.mid(2))
        answers.insert(answer.section(QLatin1Char('='), 0, 0), answer.section(QLatin1Char('='), 1));
    ModalScript script(answers);

    UpgradeManager manager(arguments.at(1));
    const bool goOn = manager.checkUpgrade();
    std::printf("seen=%s\ngoOn=%d\n", qPrintable(script.seen().join(QLatin1Char(','))), goOn ? 1 : 0);
    return 0;
}
