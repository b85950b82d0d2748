#pragma once

#include "messagerecord.h"
#include "redpackettopinfo.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVector>

class QThread;
class QTimer;
class TzWrapWebSocket;

// The parameters of the channel's opening request, keys as sent.
using ChannelOpenRequest = QMap<QString, QVariant>;

// The client of the class's message channel. It lives in the GUI thread;
// only its socket runs in a thread of its own, and the two meet through
// queued signals. It opens the channel, sends the opening request on every
// connect and a keep-alive every 10 s, reconnects after a drop, sends the
// outgoing classroom messages (holding them while the channel is down),
// sorts incoming frames by kind into signals and delivers chat lines in
// batches. It also follows the current red packet.
class TzWebsocketClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int OpenDelayMs = 1000;
    static constexpr int KeepAliveIntervalMs = 10000;
    static constexpr int MaxReconnectDelaySeconds = 60;
    static constexpr int TextLimit = 200;
    static constexpr int BatchIntervalMs = 200;
    static constexpr int BatchSize = 50;

    // `planId` becomes the plan entered (ClassPlan), which the client reads
    // from there and follows: another plan starts its resume positions afresh.
    TzWebsocketClient(const QString &url, int userIdFrom, const QString &userFlagFrom, int planId,
                      QObject *parent = nullptr);
    ~TzWebsocketClient() override;

    QString url() const { return m_url; }
    // Enters `planId` (ClassPlan) and asks its channel from the beginning.
    void SetPlanId(int planId);
    void SetUserFlagFrom(const QString &token);
    void SetUserIdFrom(int userIdFrom);
    int GetUserIdFrom() const { return m_userIdFrom; }
    // The request map as it stands: the start ids hold the last sequence
    // numbers received; the text id of a request is one past it.
    ChannelOpenRequest GetOpenRequest() const;
    // The opening request as the next connect sends it.
    QByteArray BuildOpenRequest() const;

    bool IsConnected() const { return m_connected; }
    int HeldMessageCount() const { return m_held.size(); }

    // Sends one outgoing classroom message as a binary frame, or holds it
    // until the channel (re)opens. Held messages belong to their class and
    // connection attempt: a change of plan, leaving the class page or a
    // ReLoad() drops them.
    void SendChannelMessage(const QByteArray &data);

    int GetRedPacketId() const { return m_redPacketId; }
    int GetRedPacketPoints() const { return m_redPacketPoints; }
    int GetRedPacketCount() const { return m_redPacketCount; }
    QString GetRedPacketTime() const;
    RedPacketTopInfo GetRedPacketTopInfo() const { return m_topInfo; }

signals:
    void disconnected();
    void rcvTextMsg(const QVector<MessageRecord> &vecMsg);
    void receiveTextMsg(const QJsonArray &jsonArray);
    void receiveSignalMsg(const QJsonArray &jsonArray);
    void receiveGoodMsg(const QJsonArray &jsonArray);
    void receiveQuestionMsg(const QJsonArray &jsonArray);
    void receiveFlower(const QList<QPair<QString, int>> &flowers);
    void receiveAnnounce(const QString &str);
    void reConnected();
    void firstReceive();
    // The answer to the opening request of a connection has been handed on:
    // every message the server took before it has come.
    void openingAnswered();
    void reLoad();
    void open(const QUrl &url);
    void stringMessage(const QString &message);
    void binaryMessage(const QByteArray &data);
    // A socket is being dropped (by ReLoad or the client's end).
    void deleteLaterWebsocket();
    void messageDeleted(int st);
    void redPacketTopInfoChanged();
    void redPacketInfoChanged();

public slots:
    // Drops the socket, if any, and opens a new one a second later.
    void ReLoad();
    // Queues one line for the chat.
    void SendTextMsg(const MessageRecord &msgRec);
    // Delivers the queued lines.
    void SingalRcvTextMsg();
    void OnConnected();
    void OnDisconnected();
    void OnTextMessageReceived(const QString &message);
    void OnAboutToCloseWrp(const QString &socketError, const QString &webSocketcloseReason);
    void OnErrorWrp(const QString &socketError, const QString &webSocketcloseReason);
    // The keep-alive.
    void OnTimeOut();
    void ReOpen();

private:
    void planChanged();
    void resetStartIds();
    void connectSocket(TzWrapWebSocket *socket);
    void dropSocket();
    void sendNow(const QByteArray &data);
    void dropHeld(const char *why);
    void queueLine(MessageRecord &&line);
    void handleArray(const QJsonArray &array);
    void handleReply(const QJsonObject &object, const QString &message);
    // Returns false for a signal the client keeps to itself.
    bool handleClientSignal(const QJsonObject &object, int code);
    void handleRedPacketSent(const QJsonObject &object);
    void handleRedPacketShare(const QJsonObject &object);
    void emitFlowers(const QJsonArray &flowers);
    // The chat line of a text message.
    MessageRecord textRecord(const QJsonObject &object);
    uint luSeconds(const QString &lu);

    QString m_url;
    // The opening request's fixed keys; the plan (ClassPlan's) and the start
    // ids, which change with every message, are kept apart.
    ChannelOpenRequest m_request;
    int m_userIdFrom = 0;
    int m_startTextId = 0;
    int m_startSignalId = 0;
    int m_startGoodId = 0;
    QVector<MessageRecord> m_batch;
    TzWrapWebSocket *m_socket = nullptr;
    QThread *m_thread = nullptr;
    QTimer *m_openTimer = nullptr;
    QTimer *m_keepAliveTimer = nullptr;
    QTimer *m_reconnectTimer = nullptr;
    QTimer *m_batchTimer = nullptr;
    bool m_firstBatchHandled = false;
    // Connected, the opening request sent, its answer not handled yet.
    bool m_awaitingOpeningAnswer = false;
    int m_parseDepth = 0;
    // Which socket the queued events come from: a dropped socket's late
    // events are ignored.
    quint64 m_generation = 0;
    bool m_connected = false;
    QList<QByteArray> m_held;

    int m_redPacketId = -1;
    int m_redPacketPoints = 0;
    int m_redPacketCount = 0;
    uint m_redPacketSentTime = 0;
    RedPacketTopInfo m_topInfo;

    // The "lu" texts of one burst are mostly equal: the last one is kept parsed.
    QString m_lastLu;
    uint m_lastLuSeconds = 0;
};
