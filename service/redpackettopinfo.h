#pragma once

// Who took the biggest share of the running red packet, and how much was
// taken so far.
struct RedPacketTopInfo
{
    int topUid = -1;
    int topPoints = 0;
    int topSeconds = 0; // from sending to the top receipt
    int totalPoints = 0;
    int receipts = 0;
};
