#pragma once

#include <QPixmap>
#include <QString>

// One share of a red packet that a student grabbed.
struct RedPacketReceiver
{
    int userId = 0;
    QPixmap avatar;
    QString name;
    QString receiveTime; // as the server writes it
    QString groupName;
    int value = 0;
};
