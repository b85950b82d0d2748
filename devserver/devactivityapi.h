/*
 * Declares the activity handlers with the one signature DevApiRouter::Method expects, so that
 * registerRoutes can hand them over in a single table.
 */
#pragma once

#include "devapirouter.h"

class DevDataSet;

// Quick tests, answer sheets and red packets.
class DevActivityApi
{
public:
    // Sent as the reply's "code", where 0 stands for success.
    enum Code {
        NotEnoughPoints = 2070,
        UnknownRedPacket = 2071,
        RedPacketEnded = 2080,
    };

    explicit DevActivityApi(DevDataSet &data);
    void registerRoutes(DevApiRouter &router);

private:
    QJsonObject questionId(const DevApiRequest &request);
    QJsonObject questionTemplates(const DevApiRequest &request);
    QJsonObject examQuestions(const DevApiRequest &request);
    QJsonObject accepted(const DevApiRequest &request);
    QJsonObject planPoint(const DevApiRequest &request);
    QJsonObject redPacketList(const DevApiRequest &request);
    QJsonObject redPacketReceivers(const DevApiRequest &request);
    QJsonObject addRedPacket(const DevApiRequest &request);
    QJsonObject cancelRedPacket(const DevApiRequest &request);

    // Not owned; the data set must outlive this object.
    DevDataSet &m_data;
};
