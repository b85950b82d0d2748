#pragma once

#include "devapirouter.h"

class DevDataSet;

// Sign-in and version: "login" (password and SMS code), "login/sendcode",
// "login/getimgcode" and "version/pc".
class DevSignInApi
{
public:
    // Answers of the sign-in that its callers tell apart.
    enum Code {
        WrongPassword = 1001,
        UnknownMobile = 1002,
        WrongSmsCode = 1003,
        SmsCodeExpired = 1058,
    };

    explicit DevSignInApi(DevDataSet &data);
    void registerRoutes(DevApiRouter &router);
    // Logs every SMS code it "sends", so a person running the demo can type it.
    void setLogSmsCodes(bool log) { m_logSmsCodes = log; }

private:
    QJsonObject login(const DevApiRequest &request);
    QJsonObject sendCode(const DevApiRequest &request);
    QJsonObject imageCode(const DevApiRequest &request);
    QJsonObject version(const DevApiRequest &request);
    QJsonObject accountReply(const QJsonObject &account) const;

    DevDataSet &m_data;
    bool m_logSmsCodes = false;
};
