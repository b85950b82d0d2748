#pragma once

#include <QObject>
#include <QString>

// Watches, on the helper's listen thread, whether the main program still
// runs; the helper must not stay in the class once its main program is gone.
class ClientListenWorker : public QObject
{
    Q_OBJECT

public:
    // The program watched: "OrbelClient.exe", or the program named by
    // ORBEL_WATCHED_CLIENT. Without it the real helper could be tested only
    // beside a process named OrbelClient: with none it ends 10 s after its
    // start, and a stand-in of that name, seen by every process lookup on
    // the machine, would pass for the client in the tests that run the real
    // one at the same time.
    static QString watchedProgram();

    explicit ClientListenWorker(QObject *parent = nullptr);

public slots:
    void onStartListenClient();

signals:
    void clientExit();
};
