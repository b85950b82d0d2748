#include "rtceventdispatcher.h"

#include "irtcengineeventhandler.h"

#include <QMetaObject>

namespace rtc {

RtcEventDispatcher::RtcEventDispatcher()
    : m_context(new QObject)
{
    m_thread.setObjectName(QStringLiteral("rtc-events"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

RtcEventDispatcher::~RtcEventDispatcher()
{
    stop();
}

void RtcEventDispatcher::setHandler(IRtcEngineEventHandler *handler)
{
    QMutexLocker lock(&m_mutex);
    m_handler = handler;
}

void RtcEventDispatcher::post(Call call)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopped || !m_handler)
        return;
    // The handler is taken now: an event belongs to the handler that was
    // current when it happened.
    IRtcEngineEventHandler *handler = m_handler;
    QMetaObject::invokeMethod(
        m_context, [handler, call = std::move(call)] { call(*handler); }, Qt::QueuedConnection);
}

void RtcEventDispatcher::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped)
            return;
        m_stopped = true;
    }
    m_thread.quit();
    m_thread.wait();
    // Deleting the context drops the calls still queued for it.
    delete m_context;
    m_context = nullptr;
}

bool RtcEventDispatcher::isRunning() const
{
    QMutexLocker lock(&m_mutex);
    return !m_stopped;
}

} // namespace rtc
