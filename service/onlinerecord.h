#pragma once

#include "uidtoken.h"

#include <QtGlobal>

// The state of one connected student device, keyed by its UidToken: a
// student may be online on several devices at once.
struct OnlineRecord
{
    OnlineRecord() = default;
    explicit OnlineRecord(const UidToken &key)
        : uidToken(key)
    {}

    int uid() const { return uidToken.uid(); }
    int token() const { return uidToken.token(); }

    UidToken uidToken;
    quint8 handUp = 0;
    quint8 speaking = 0;
    quint8 spare = 0;
    quint8 testAnswered = 0;
    quint8 testPassed = 0;
    int handUpTime = -1;    // epoch seconds the hand went up; -1 while down
    int callState = -1;     // 1 after signal 6, 2 after signal 7
    int reportedValue = -1; // the number of signal 800
    int recessState = -1;   // 2 after signal 1045
    int doneState = 0;      // 2 after signal 7 or 1045
    int deviceType = 0;     // "dt" of the online message
};
