#pragma once

#include "devserver/devserverfixture.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

class TzWebsocketClient;

// A class of the stand-in server as the quiz tests need it: the teacher
// signed in, plan 7001 with its six students and two groups in the roster,
// and the message channel open. Students answer through the server, which
// relays the answers to the teacher like any classroom message.
class QuizTestClass : public QObject
{
    Q_OBJECT

public:
    static constexpr int Plan = 7001;

    explicit QuizTestClass(const DevServer::Options &options = DevServer::Options());
    ~QuizTestClass() override;

    // False (with the reason in errorString) when the server or the channel did not come up.
    bool start();
    // The class's groups and students into the roster, as the class page loads them.
    void loadRoster();
    QString errorString() const { return m_error; }

    DevServerFixture &server() { return m_server; }
    TzWebsocketClient *client() const { return m_client; }

    // A 1018 answer of the student to the question, sent as that student.
    void answer(int uid, int questionId, int kind, const QString &answer);
    // Any classroom message as the student would send it.
    void sendAs(int uid, int type, const QString &content);

    // The messages the server relayed to the plan since the last take, of one type.
    QList<QJsonObject> take(int type);
    // How many messages of that type were relayed since the last take.
    int count(int type) const;
    // Waits until a message of that type was relayed.
    bool waitFor(int type, int timeoutMs = 10000);

private:
    void record(int planId, const QJsonObject &message);

    DevServerFixture m_server;
    TzWebsocketClient *m_client = nullptr;
    QList<QJsonObject> m_relayed;
    QString m_error;
};
