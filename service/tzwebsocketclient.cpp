#include "tzwebsocketclient.h"

#include <QDebug>

TzWebsocketClient::TzWebsocketClient(const QString &url, int userIdFrom, const QString &userFlagFrom,
                                     int planId, QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_userIdFrom(userIdFrom)
    , m_userFlagFrom(userFlagFrom.left(5))
    , m_planId(planId)
{
}

void TzWebsocketClient::SendChannelMessage(const QByteArray &data)
{
    qDebug() << "[TzWebsocketClient] send message:" << data;
    emit binaryMessage(data);
}
