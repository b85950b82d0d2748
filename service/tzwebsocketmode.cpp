#include "tzwebsocketmode.h"

#include <QDebug>

TzWebsocketMode *TzWebsocketMode::instance()
{
    static TzWebsocketMode *mode = new TzWebsocketMode;
    return mode;
}

void TzWebsocketMode::onLoginResponse(int uid, int token, const QString &id)
{
    qDebug() << "[TzWebsocketMode] onLoginResponse uid:" << uid << "token:" << token << "id:" << id;
}
