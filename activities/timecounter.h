#pragma once

#include <QObject>

class QTimer;

// Counts the time since a start moment and tells it as "mm:ss" (minutes
// within the hour) on every tick.
class TimeCounter : public QObject
{
    Q_OBJECT

public:
    explicit TimeCounter(QObject *parent = nullptr);

    // Starts counting from `startMs` (milliseconds since the epoch), a tick every `intervalMs`.
    void start(qint64 startMs, int intervalMs = 1000);
    void stop();
    bool isRunning() const;

signals:
    void TimeTagUpdate(QString str);

public slots:
    void Tick();

private:
    QTimer *m_timer;
    qint64 m_startMs = 0;
};
