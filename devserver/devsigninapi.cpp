/*
 * Answers the sign-in and version requests from the shared DevDataSet, which holds all state
 * between calls. Signing in by SMS takes three requests in order: imageCode() issues a picture
 * code for a device, sendCode() checks it and issues an SMS code for a mobile, and login()
 * compares that code. A password login needs only the last of them. Both ways end in
 * accountReply(), which prepares the account for the client.
 */
#include "devsigninapi.h"

#include "devdataset.h"

#include <QDebug>

namespace {

// A parameter that is absent or not a JSON string comes back empty, so a number sent without
// quotes counts as missing.
QString param(const DevApiRequest &request, const char *key)
{
    return request.params.value(QLatin1String(key)).toString();
}

} // namespace

DevSignInApi::DevSignInApi(DevDataSet &data)
    : m_data(data)
{}

void DevSignInApi::registerRoutes(DevApiRouter &router)
{
    router.add(this,
               {
                   {"login", &DevSignInApi::login},
                   {"login/sendcode", &DevSignInApi::sendCode},
                   {"login/getimgcode", &DevSignInApi::imageCode},
                   {"version/pc", &DevSignInApi::version},
               });
}

QJsonObject DevSignInApi::accountReply(const QJsonObject &account) const
{
    // Works on a copy, so taking out the password leaves the caller's account as it was.
    QJsonObject result = account;
    result.remove(QStringLiteral("password"));
    result.insert(QStringLiteral("imageUrl"), m_data.absoluteUrl(m_data.text(QStringLiteral("imageUrl"))));
    for (const char *key : {"large", "medium", "small"})
        result.insert(QLatin1String(key), m_data.absoluteUrl(account.value(QLatin1String(key)).toString()));
    return DevApiRouter::success(result);
}

QJsonObject DevSignInApi::login(const DevApiRequest &request)
{
    const QJsonObject account = m_data.accountByName(param(request, "name"));
    // The mere presence of "verifyCode", even empty, selects the SMS login, and the password is
    // then not looked at.
    if (request.params.contains(QStringLiteral("verifyCode"))) {
        if (account.isEmpty())
            return DevApiRouter::failure(UnknownMobile, QStringLiteral("手机号未注册"));
        const QString code = param(request, "verifyCode");
        // Tested before the real code, so the configured expired code gets its own answer. The
        // test for empty keeps an empty code from matching a setting that is not there.
        if (!code.isEmpty() && code == m_data.text(QStringLiteral("expiredSmsCode")))
            return DevApiRouter::failure(SmsCodeExpired, QStringLiteral("验证码已过期，请重新获取"));
        const QString mobile = account.value(QStringLiteral("mobile")).toString();
        if (code.isEmpty() || code != m_data.smsCode(mobile))
            return DevApiRouter::failure(WrongSmsCode, QStringLiteral("验证码错误"));
        return accountReply(account);
    }
    // An unknown name and a wrong password get the same answer. The test for an empty account
    // matters: its absent password reads as "" and would equal an absent parameter.
    if (account.isEmpty() || account.value(QStringLiteral("password")).toString() != param(request, "password"))
        return DevApiRouter::failure(WrongPassword, QStringLiteral("用户名或密码错误"));
    return accountReply(account);
}

QJsonObject DevSignInApi::sendCode(const DevApiRequest &request)
{
    // The refusals of this request travel inside "result".
    const auto refused = [](int code, const QString &message) {
        return DevApiRouter::success(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("errMsg"), message}});
    };
    // The device is taken from the device info here but from the parameters in imageCode(); both
    // must name the same imei for the code to be found.
    const QString imei = request.deviceInfo.value(QStringLiteral("imei")).toString();
    const QString expected = m_data.imageCode(imei);
    // Without an issued code the request is refused, even if "imgCode" is empty too. Case is
    // ignored, so "aB3" passes for "Ab3".
    if (expected.isEmpty() || expected.compare(param(request, "imgCode"), Qt::CaseInsensitive) != 0)
        return refused(1, QStringLiteral("图片验证码错误"));
    const QString mobile = param(request, "mobile");
    if (m_data.accountByName(mobile).isEmpty())
        return refused(2, QStringLiteral("手机号未注册"));
    m_data.sendSmsCode(mobile);
    if (m_logSmsCodes)
        qInfo().noquote() << "[devserver] SMS code for" << mobile << "is" << m_data.smsCode(mobile);
    // Code 0 with no message is the acceptance, in the same form as the refusals.
    return refused(0, QString());
}

QJsonObject DevSignInApi::imageCode(const DevApiRequest &request)
{
    const QString code = m_data.newImageCode(param(request, "imei"));
    return DevApiRouter::success(QJsonObject{{QStringLiteral("random"), code}});
}

QJsonObject DevSignInApi::version(const DevApiRequest &)
{
    return DevApiRouter::success(m_data.document().value(QStringLiteral("version")).toObject());
}
