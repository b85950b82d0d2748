#pragma once

#include <QString>

// One red packet the teacher sent in the class.
struct RedPacketRecord
{
    int id = 0;
    QString createTime; // as the server writes it
    int value = 0;      // total points
};
