#include "kvprocessmanage.h"

#include "platform/capturecommand.h"
#include "platform/capturecommandsender.h"
#include "platform/processlookup.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QThread>

using platform::CaptureCommand;
using platform::CaptureCommandSender;

namespace {

QAtomicPointer<KvProcessManage> s_instance;
QMutex s_instanceMutex;
QString s_helperFolder;

QString helperFolder()
{
    return s_helperFolder.isEmpty() ? QCoreApplication::applicationDirPath() : s_helperFolder;
}

// Polls `done` every PollMs until it holds or `limitMs` passed; whether it held.
template<typename Condition>
bool waitFor(Condition done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= limitMs)
            return false;
        QThread::msleep(KvProcessManage::PollMs);
    }
    return true;
}

} // namespace

KvProcessManage *KvProcessManage::instance()
{
    if (KvProcessManage *manage = s_instance.loadAcquire())
        return manage;
    QMutexLocker locker(&s_instanceMutex);
    if (!s_instance.loadAcquire())
        s_instance.storeRelease(new KvProcessManage);
    return s_instance.loadAcquire();
}

void KvProcessManage::setHelperFolder(const QString &folder)
{
    s_helperFolder = folder;
}

QString KvProcessManage::helperProgram()
{
    return helperFolder() + QDir::separator() + QStringLiteral("Snapwell");
}

bool KvProcessManage::findProcessByName(const QByteArray &name, quint32 *pid)
{
    return platform::ProcessLookup::findProcessByName(QString::fromLocal8Bit(name), pid);
}

void KvProcessManage::startWndShareExe()
{
    qDebug() << "[startWndShareExe]...";
    if (CaptureCommandSender::isHelperListening())
        return;
    const QString path = helperProgram();
    if (!QFileInfo::exists(path)) {
        qWarning() << "Snapwell.exe not exsit!";
        return;
    }
    qint64 pid = 0;
    // Whether it started shows in the wait: a helper that does not come up is given up on there.
    QProcess::startDetached(path, {QStringLiteral("agora")}, helperFolder(), &pid);
    m_startedPid = pid;
    const bool found = waitFor(
        [pid]() {
            qDebug() << "[startWndShareExe] finding Snapwell.exe after running...";
            const bool listening = CaptureCommandSender::isHelperListening(PollMs);
            // The lookup here is the helper's endpoint, so "ret:" says whether
            // it answers. "pid:" is then the process started above, which is
            // the one that comes up on it (no helper listened before the
            // start), and 0 while nothing answers.
            qDebug().nospace() << "[startWndShareExe] find Snapwell process ret: " << listening
                               << " pid: " << (listening ? pid : 0);
            // A started helper that has ended already will not come up.
            return listening || (pid > 0 && !platform::ProcessLookup::isAlive(pid));
        },
        StartWaitMs);
    if (found && CaptureCommandSender::isHelperListening())
        qDebug() << "[startWndShareExe]...end";
    else
        qWarning() << "[startWndShareExe] Snapwell did not come up: the class goes on without window sharing";
}

void KvProcessManage::closeWndShareExe()
{
    const bool listening = CaptureCommandSender::isHelperListening();
    qDebug() << "notifyWndShare hwnd:" << listening;
    if (!listening)
        return;
    const auto result = CaptureCommandSender::send(CaptureCommand::Close, QByteArrayLiteral("close"));
    const qint64 pid = m_startedPid;
    const bool gone = waitFor(
        [pid, result]() {
            const bool running = pid ? platform::ProcessLookup::isAlive(pid)
                                     : CaptureCommandSender::isHelperListening(PollMs);
            // "ret:" is the close command's result. "pid:" is the process
            // started here while it still runs, 0 once it has ended; a helper
            // this program did not start is only seen by its endpoint, and
            // shows as 0 while it still answers.
            qDebug().nospace() << "[closeWndShareExe] find Snapwell process ret: "
                               << CaptureCommandSender::resultName(result) << " pid: " << (running ? pid : 0);
            return !running;
        },
        CloseWaitMs);
    if (gone)
        m_startedPid = 0;
    else
        qWarning() << "[closeWndShareExe] Snapwell has not ended: the class clean-up goes on";
}
