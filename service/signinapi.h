/*
 * Declares the sign-in calls as a thin layer over HttpTransport, holding no state of its own but
 * the reference.
 */
#pragma once

#include "httptransport.h"

// The API calls of signing in, the signed-in account and the version check.
class SignInApi
{
public:
    // The transport is kept by reference and must outlive this object.
    explicit SignInApi(HttpTransport &transport)
        : m_transport(transport)
    {}

    void login(const QString &name, const QString &password, TzHttpCallback callback);
    void loginByDyCode(const QString &mobile, const QString &imageCode, const QString &smsCode,
                       TzHttpCallback callback);
    void GetSMSDynamicCodeAsync(const QString &mobile, const QString &imageCode, TzHttpCallback callback);
    void GetImageCodeAsync(TzHttpCallback callback);
    // Other events run during the wait, so callers must expect re-entry.
    QJsonObject GetVersionInfo(const QString &type, QString &errorText);
    void GetLoginedVisitorInfoAsync(const QString &uid, TzHttpCallback callback);

private:
    HttpTransport &m_transport;
};
