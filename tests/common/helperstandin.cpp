/*
 * Runs a command server on a second thread that notes each command under a mutex shared with the
 * test's thread; a semaphore tells the starting thread when the listen attempt is over.
 */
#include "helperstandin.h"

#include "snapwell/capturecommandserver.h"

HelperStandIn::~HelperStandIn()
{
    quit();
    wait();
}

bool HelperStandIn::startListening()
{
    start();
    return m_ready.tryAcquire(1, 5000) && m_listening;
}

QStringList HelperStandIn::commands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

void HelperStandIn::clear()
{
    QMutexLocker lock(&m_mutex);
    m_commands.clear();
}

void HelperStandIn::run()
{
    CaptureCommandServer server([this](quint32 code, const QByteArray &payload) {
        QMutexLocker lock(&m_mutex);
        m_commands << QStringLiteral("%1 %2").arg(code).arg(QString::fromUtf8(payload));
        return platform::CaptureCommand::Done;
    });
    // Set before the release, so startListening() reads the finished result.
    m_listening = server.listen();
    m_ready.release();
    exec();
}
