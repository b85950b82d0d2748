#include "crashfilter.h"

#include "crashreportlauncher.h"
#include "kvconfig.h"
#include "kvlog.h"
#include "programtranslations.h"

#include "platform/crashsignalhandler.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QMutex>

void CrashFilter::install()
{
    // The same record the main message handler would write for
    //   qCritical().noquote() << "CreateCrashHandler crashLogFile:" << dumpPath
    // prepared now, since the handler cannot format or lock anything.
    const QString line = QStringLiteral("[%1] Message:CreateCrashHandler crashLogFile: %2")
                             .arg(KvLog::levelWord(QtCriticalMsg), KvLog::dumpFile());

    platform::CrashSignalHandler::Setup setup;
    setup.logFile = QFile::encodeName(KvLog::clientLogFile());
    setup.logRecord = line.toLocal8Bit() + "\r\n\r\n";
    setup.dumpFile = QFile::encodeName(KvLog::dumpFile());
    setup.program = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    setup.markerName = markerName();
    setup.extraEnvironment = QByteArray(logVariableName()) + '=' + setup.logFile;
    platform::CrashSignalHandler::install(setup);
}

bool CrashFilter::isCrashMode()
{
    return qEnvironmentVariableIsSet(markerName());
}

QStringList CrashFilter::crashModeErrorTexts()
{
    QStringList texts = qEnvironmentVariable(markerName()).split(QLatin1Char(','));
    while (texts.size() < 4)
        texts << QStringLiteral("0");
    return texts.mid(0, 4);
}

QString CrashFilter::apologyTitle()
{
    return QStringLiteral("程式崩溃");
}

QString CrashFilter::apologyText(const QStringList &errorTexts)
{
    return QStringLiteral("<FONT size=4><div><b>对于发生的错误，表示诚挚的歉意</b><br/></div>")
        + QStringLiteral(
              "<div>错误代码：%1</div><div>错误地址：%2</div><div>错误标志：%3</div><div>错误参数：%4</div></FONT>")
              .arg(errorTexts.value(0), errorTexts.value(1), errorTexts.value(2), errorTexts.value(3));
}

namespace {

// The crash mode has no streams of its own; it adds its records to the log
// of the run that crashed.
void crashModeMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    const QString logFile = qEnvironmentVariable(CrashFilter::logVariableName());
    if (!logFile.isEmpty())
        KvLog::appendRecord(logFile, QStringLiteral("[%1] Message:%2").arg(KvLog::levelWord(type), message));
}

} // namespace

void CrashFilter::reportCrash()
{
    qInstallMessageHandler(crashModeMessageHandler);
    // The version straight from the file: the settings object would log its
    // start-up lines into the crashed run's log a second time.
    const QString version = KvConfig::contains(QStringLiteral("version"), QStringLiteral("version"))
        ? KvConfig::getString(QStringLiteral("version"), QStringLiteral("version"))
        : QStringLiteral("1.0.0");
    QCoreApplication::setApplicationVersion(version);
    QMessageBox::critical(nullptr, apologyTitle(), apologyText(crashModeErrorTexts()), QMessageBox::Ok);
    CrashReportLauncher::instance()->start(QStringList(), true);
}

int CrashFilter::runCrashMode(int &argc, char **argv)
{
    QApplication app(argc, argv);
    // The box in the program's language, as after a normal start.
    ProgramTranslations translations;
    translations.install(QCoreApplication::applicationDirPath());
    reportCrash();
    return 0;
}
