#pragma once

#include <QApplication>
#include <QSharedMemory>

class QLocalServer;

// The application object of both programs. While it is built it finds out
// whether another process already runs under the same key (a one-byte shared
// memory segment) and, when it is the first, listens under that key for text
// messages from later processes.
class KvSingleApplication : public QApplication
{
    Q_OBJECT

public:
    // Installs `logHandler` as the process's message handler before anything
    // else is logged, so the messages of the guard itself are kept.
    KvSingleApplication(int &argc, char **argv, const QString &key, QtMessageHandler logHandler);
    ~KvSingleApplication() override;

    bool isRunning() const { return m_running; }

signals:
    void messageAvailable(const QString &message);

public slots:
    void receiveMessage();

private:
    // True when this process holds the guard now and is the first instance.
    bool takeGuard();
    static void releaseStaleSegment(const QString &key);

    bool m_running = false;
    QString m_key;
    QSharedMemory m_sharedMemory;
    QLocalServer *m_localServer = nullptr;
};
