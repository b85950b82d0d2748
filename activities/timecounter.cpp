/*
 * Reports the time passed since a given start on each timer tick, computed from the system clock,
 * so late ticks add no drift.
 */
#include "timecounter.h"

#include <QDateTime>
#include <QTime>
#include <QTimer>

TimeCounter::TimeCounter(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &TimeCounter::Tick);
}

void TimeCounter::start(qint64 startMs, int intervalMs)
{
    m_startMs = startMs;
    m_timer->start(intervalMs);
}

void TimeCounter::stop()
{
    m_timer->stop();
}

bool TimeCounter::isRunning() const
{
    return m_timer->isActive();
}

void TimeCounter::Tick()
{
    // A start in the future counts as 0; 3,725,000 ms, or 1:02:05, is told as "02:05".
    const qint64 elapsed = qMax<qint64>(0, QDateTime::currentMSecsSinceEpoch() - m_startMs);
    // A day's worth of milliseconds fits the clock; the minutes wrap every hour.
    const QTime time = QTime(0, 0).addMSecs(int(elapsed % (24LL * 3600 * 1000)));
    emit TimeTagUpdate(time.toString(QStringLiteral("mm:ss")));
}
