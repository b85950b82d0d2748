#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The client of the class's message channel. For now it carries what the
// message builders need: every outgoing message leaves through
// SendChannelMessage as one binary frame. The socket, its thread, the opening
// request and the incoming side come with the channel itself.
class TzWebsocketClient : public QObject
{
    Q_OBJECT

public:
    TzWebsocketClient(const QString &url, int userIdFrom, const QString &userFlagFrom, int planId,
                      QObject *parent = nullptr);

    QString url() const { return m_url; }
    int GetUserIdFrom() const { return m_userIdFrom; }
    int planId() const { return m_planId; }

    void SendChannelMessage(const QByteArray &data);

signals:
    void binaryMessage(const QByteArray &data);

private:
    QString m_url;
    int m_userIdFrom;
    QString m_userFlagFrom;
    int m_planId;
};
