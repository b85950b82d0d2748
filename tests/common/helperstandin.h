#pragma once

#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

// A stand-in for the window-capture helper's command endpoint, on a thread
// of its own (the senders wait for its answers on the GUI thread): it
// answers every command and writes it down as "<code> <payload>".
class HelperStandIn : public QThread
{
public:
    ~HelperStandIn() override;

    // Starts it and waits until it listens.
    bool startListening();
    QStringList commands() const;
    void clear();

protected:
    void run() override;

private:
    mutable QMutex m_mutex;
    QStringList m_commands;
    QSemaphore m_ready;
    bool m_listening = false;
};
