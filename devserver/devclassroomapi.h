#pragma once

#include "devapirouter.h"

#include <functional>

class DevDataSet;

// Classroom commands ("message/add", whose class start and end also set the
// lesson's state), answers to QR sign-ins
// ("main/qrauthorize") and the gift count ("gift/getGiftList").
class DevClassroomApi
{
public:
    // Told of every accepted command, e.g. for the message channel to pass on.
    using CommandListener = std::function<void(const QJsonObject &command)>;

    explicit DevClassroomApi(DevDataSet &data);
    void registerRoutes(DevApiRouter &router);
    void setCommandListener(CommandListener listener) { m_listener = std::move(listener); }

private:
    QJsonObject command(const DevApiRequest &request);
    void followClassState(const QJsonObject &command);
    QJsonObject qrAuthorize(const DevApiRequest &request);
    QJsonObject giftList(const DevApiRequest &request);

    DevDataSet &m_data;
    CommandListener m_listener;
};
