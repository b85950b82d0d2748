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
    // ORBEL_WATCHED_CLIENT (tests watch a stand-in of their own).
    static QString watchedProgram();

    explicit ClientListenWorker(QObject *parent = nullptr);

public slots:
    void onStartListenClient();

signals:
    void clientExit();
};
