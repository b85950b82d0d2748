#pragma once

#include <QObject>

class TzWebsocketClient;

// The answer-sheet engine of one class entry. Stand-in until the classroom
// activities land: it remembers its channel and plan and never has
// students answering.
class SheetMode : public QObject
{
    Q_OBJECT

public:
    SheetMode(TzWebsocketClient *client, int planId, QObject *parent = nullptr);

    bool isAnswerInProgress() const { return false; }
    TzWebsocketClient *client() const { return m_client; }
    int planId() const { return m_planId; }

private:
    TzWebsocketClient *m_client;
    int m_planId;
};
