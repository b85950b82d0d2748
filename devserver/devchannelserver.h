#pragma once

#include "devchannelhistory.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QObject>
#include <QWebSocketServer>

class DevDataSet;
class QWebSocket;

// The message channel side of the stand-in server: a websocket server on
// its own port, any path. A connection joins a plan with its opening request
// and gets that plan's history back as one array (DevChannelHistory::replay
// says which part). Every classroom message accepted, from a connection, a
// simulated student or an HTTP command, is numbered, kept, and sent to every
// connection of its plan, the sender included, as a one-element array in
// the format clients read ("mt", "ct", "c", "uf", "uff", "ut", "uft", "pid",
// "uf_n", "uf_t", "uf_vip", "dt", "lu" and the sequence number). A frame
// that is no classroom message is answered {"value":0,"info":{...}}; the
// keep-alive "{}" is not answered at all.
//
// For tests it records what each connection sent, pushes raw frames, drops
// connections and refuses or holds handshakes.
class DevChannelServer : public QObject
{
    Q_OBJECT

public:
    struct Frame
    {
        bool binary = false;
        QByteArray data;
    };

    enum class Handshake {
        Accept,
        Refuse, // the upgrade is answered with an error
        Hold,   // connections wait unanswered until Accept is set again
    };

    explicit DevChannelServer(DevDataSet &data, QObject *parent = nullptr);
    ~DevChannelServer() override;

    // Listens on the loopback address; port 0 picks a free one.
    bool listen(quint16 port, QString *error = nullptr);
    void close();
    quint16 port() const { return m_server.serverPort(); }
    // 0 quiet, 1 a line a connection and message, 2 also every frame.
    void setVerbosity(int verbosity) { m_verbosity = verbosity; }
    // Tell each plan when a connection's user comes online (opening request)
    // and goes offline (connection closed), as signal 1006.
    void setAnnouncePresence(bool announce) { m_announcePresence = announce; }

    // Accepts one outgoing classroom message ({"plan_id", "user_from_id",
    // "user_from_token", "message_type", "type", "content", ...}) as if a
    // connection had sent it: numbers, keeps and broadcasts it. Returns the
    // message as broadcast, or an empty object and the reason.
    QJsonObject acceptMessage(const QJsonObject &outgoing, int deviceType = 0, QString *error = nullptr);
    // Accepts several messages of one plan and broadcasts them in one frame.
    QJsonArray acceptMessages(int planId, const QList<QJsonObject> &outgoing, int deviceType = 0);
    // A classroom command posted to "message/add": passed on to the plan as
    // a signal; a class start (1009) and end (1100 "close") also go out as
    // the class state signal 1008 from the server.
    void acceptCommand(const QJsonObject &command);

    // Sends `text` as it stands, as one text frame, to every connection of the plan.
    void pushFrame(int planId, const QByteArray &text);
    QList<int> connectionIds(int planId = -1) const;
    int openConnectionCount(int planId = -1) const { return connectionIds(planId).size(); }
    // Everything a connection sent, also after it closed.
    QList<Frame> frames(int connectionId) const { return m_connections.value(connectionId).frames; }
    QList<QByteArray> openingRequests(int planId) const;
    // Closes the connection without a closing handshake.
    void dropConnection(int connectionId);
    void dropConnections(int planId);
    void setHandshake(Handshake mode);
    // While held, what the plans' connections are sent waits, as on a slow
    // channel (messages are still accepted, numbered and recorded); released,
    // it goes out in order.
    void holdBroadcasts(bool hold);
    // Upgrade requests seen, accepted or refused.
    int handshakeCount() const { return m_handshakes; }
    // An empty one for a plan nobody used.
    const DevChannelHistory &history(int planId) const;
    void clearRecords();

signals:
    // A connection sent an opening request for the plan.
    void planOpened(int planId);
    // A message was broadcast to the plan.
    void messageAccepted(int planId, const QJsonObject &message);
    void frameReceived(int connectionId);
    void connectionClosed(int connectionId);

private:
    struct Connection
    {
        QWebSocket *socket = nullptr;
        int planId = 0;
        int uid = 0;
        QString flag;
        QList<Frame> frames;
    };

    void onNewConnection();
    void onFrame(int id, const QByteArray &data, bool binary);
    void onOpeningRequest(int id, const QJsonObject &request);
    void onClosed(int id);
    void reply(int id, const QString &error);
    void send(int planId, const QByteArray &frame);
    QJsonObject incoming(const QJsonObject &outgoing, int deviceType) const;
    void announce(const Connection &connection, const QString &presence);
    void log(int level, const QString &line) const;

    DevDataSet &m_data;
    QWebSocketServer m_server;
    QMap<int, Connection> m_connections;
    QHash<int, DevChannelHistory> m_histories;
    const DevChannelHistory m_noHistory;
    int m_nextId = 1;
    int m_handshakes = 0;
    int m_verbosity = 0;
    bool m_announcePresence = false;
    bool m_holdBroadcasts = false;
    QList<QPair<int, QByteArray>> m_heldBroadcasts;
    Handshake m_handshake = Handshake::Accept;
};
