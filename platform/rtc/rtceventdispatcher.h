#pragma once

#include <QMutex>
#include <QThread>

#include <functional>

namespace rtc {

class IRtcEngineEventHandler;

// Calls the event handler from a worker thread of its own, in the order the
// events were posted, as a real engine reports from its network threads.
// After stop() nothing more is called and further posts are dropped.
class RtcEventDispatcher
{
public:
    using Call = std::function<void(IRtcEngineEventHandler &)>;

    RtcEventDispatcher();
    ~RtcEventDispatcher();

    void setHandler(IRtcEngineEventHandler *handler);
    void post(Call call);
    // Waits for the worker to end; calls already queued are discarded.
    void stop();
    bool isRunning() const;

private:
    mutable QMutex m_mutex;
    QThread m_thread;
    QObject *m_context = nullptr; // lives in m_thread
    IRtcEngineEventHandler *m_handler = nullptr;
    bool m_stopped = false;
};

} // namespace rtc
