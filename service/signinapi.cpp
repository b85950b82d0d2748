/*
 * Posts the sign-in, code, account and version requests through the shared HttpTransport. All but
 * the version check return at once and deliver their result through the callback; no request here
 * has a de-duplication id, so repeated ones don't abort each other.
 */
#include "signinapi.h"

#include "tzendpoints.h"

#include "core/kvconfig.h"

#include <QDebug>

// Passes an empty token, so a token stored from an earlier sign-in isn't used.
void SignInApi::login(const QString &name, const QString &password, TzHttpCallback callback)
{
    qDebug() << "------TzHttpFnc login--------";
    m_transport.postAsync(GetLoginUrl(), QString(),
                          {{QStringLiteral("name"), name},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("streamInfo"), QStringLiteral("yes")}},
                          std::move(callback));
}

// Posts to the same endpoint as login(), with the mobile number as "name" and the SMS code in
// place of a password; the stored token goes along here.
void SignInApi::loginByDyCode(const QString &mobile, const QString &imageCode, const QString &smsCode,
                              TzHttpCallback callback)
{
    m_transport.postAsync(GetLoginUrl(), GetUserDataToken(),
                          {{QStringLiteral("name"), mobile},
                           {QStringLiteral("verifyCode"), smsCode},
                           {QStringLiteral("imgCode"), imageCode}},
                          std::move(callback));
}

void SignInApi::GetSMSDynamicCodeAsync(const QString &mobile, const QString &imageCode, TzHttpCallback callback)
{
    m_transport.postAsync(GetSMSDynamicCodeUrl(), GetUserDataToken(),
                          {{QStringLiteral("mobile"), mobile}, {QStringLiteral("imgCode"), imageCode}},
                          std::move(callback));
}

// The login UUID from the configuration is sent under the name "imei".
void SignInApi::GetImageCodeAsync(TzHttpCallback callback)
{
    m_transport.postAsync(GetImageCodeUrl(), GetUserDataToken(),
                          {{QStringLiteral("imei"), KvConfig::instance()->getLoginUUID()}}, std::move(callback));
}

// Blocks its caller in the transport's local event loop, and passes no token.
QJsonObject SignInApi::GetVersionInfo(const QString &type, QString &errorText)
{
    return m_transport.postSync(GetVersionInfoUrl(), QString(), {{QStringLiteral("type"), type}}, errorText);
}

void SignInApi::GetLoginedVisitorInfoAsync(const QString &uid, TzHttpCallback callback)
{
    qDebug().noquote() << "--GetLoginedVisitorInfoAsync--uid:" << uid;
    m_transport.postAsync(GetUserInfoUrl(), GetUserDataToken(), {{QStringLiteral("uid"), uid}}, std::move(callback));
}
