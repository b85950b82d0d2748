#pragma once

#include "uidtoken.h"

#include <QMetaType>
#include <QString>
#include <QVector>

// One line of the chat: a received text message or a system line of the
// classroom. Delivered to the chat in batches (QVector<MessageRecord>).
struct MessageRecord
{
    enum Kind {
        System = 0,
        Own = 1,   // sent by the signed-in teacher
        Other = 2, // sent by someone else
    };

    int reserved = 0;
    int sequence = 0; // "st" of the text message
    int kind = System;
    UidToken sender;
    uint time = 0; // Unix seconds
    QString name;
    QString picture;
    QString text;
    int reserved2 = 0;
    int deviceType = 0; // "dt"
    bool red = false;
    bool bubble = false;
    bool grass = false;
    bool assistant = false;
    bool teacher = false;
    bool admin = false;
};

Q_DECLARE_METATYPE(MessageRecord)
Q_DECLARE_METATYPE(QVector<MessageRecord>)
