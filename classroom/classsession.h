#pragma once

#include <QObject>
#include <QTime>

class QLabel;
class QTimer;

// The class on the server from start to end, as the teacher's start and end
// buttons drive it: the balance and device checks before it starts, the
// open, start and close requests, and the clock of the running class.
class ClassSession : public QObject
{
    Q_OBJECT

public:
    // `clockLabel` shows the time the class has run.
    ClassSession(QLabel *clockLabel, QObject *parent);

    // The account may hold a class; an unknown balance lets it start.
    static bool hasBalance();
    // The engine lists a camera or a microphone.
    static bool hasAnyDevice();
    // The class opens on the server; false with `errorText` when it refused.
    static bool open(QString &errorText);
    // Tells the server the class media runs.
    static void start();
    // The class ends on the server; false with `errorText` when it refused.
    static bool close(QString &errorText);
    // The class of `planId` ends on the server, whichever class is entered now.
    static bool close(int planId, QString &errorText);
    // Every speaking student is taken off.
    static void finishAllSpeaking();

    void startClock();
    void updateClock();
    // The clock stops where it is, or goes back to nought.
    void pauseClock();
    void stopClock();

private:
    QLabel *m_clockLabel;
    QTimer *m_clock;
    QTime m_startTime;
};
