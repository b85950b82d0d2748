/*
 * Turns a sign-in reply into a stored account and an answer to the caller. Both requests take a
 * busy name, send, and handle the reply in a lambda that first checks whether this object still
 * exists. A good reply goes through acceptAccount, where ParseUserInfo fills the UserData section
 * and the teacher flag is then read back from it. The busy name is freed last, after the callback
 * has returned.
 */
#include "kvloginpagefnc.h"

#include "core/kvconfig.h"
#include "service/tzhttpfnc.h"

#include <QDebug>
#include <QPointer>

namespace {

const QString kUserData = QStringLiteral("UserData");
const QString kLoginBusy = QStringLiteral("LoginRequest");
const QString kSmsLoginBusy = QStringLiteral("loginByDyCode");
// The server's code for an SMS code that is no longer valid.
const int kSmsCodeExpired = 1058;

} // namespace

KvLoginPageFnc::KvLoginPageFnc(QObject *parent)
    : QObject(parent)
    , m_http(TzHttpFnc::instance())
{}

QString KvLoginPageFnc::notTeacherText()
{
    return tr("请使用教师账号登录!");
}

void KvLoginPageFnc::LoginRequest(const QString &name, const QString &password, ResultCallback callback)
{
    // The lock is static and goes by name, so it also holds between two KvLoginPageFnc objects. A
    // new LoginRequest made from inside the callback still finds the name taken and is dropped.
    if (!TzHttpFnc::LockIfUnlocked(kLoginBusy)) {
        qDebug() << "[KvLogin] ------login LockIfUnlocked--------";
        return;
    }
    m_http->login(name, password,
                  [self = QPointer<KvLoginPageFnc>(this), callback](const QJsonObject &reply, const QString &error) {
                      // A dialog closed meanwhile hears nothing, but the busy name is freed.
                      if (self) {
                          if (!error.isEmpty())
                              callback(false, error);
                          else
                              acceptAccount(reply, callback);
                      }
                      TzHttpFnc::Unlock(kLoginBusy);
                  });
}

void KvLoginPageFnc::loginByDyCode(const QString &mobile, const QString &imageCode, const QString &smsCode,
                                   ResultCallback callback)
{
    if (!TzHttpFnc::LockIfUnlocked(kSmsLoginBusy)) {
        qDebug() << "[KvLogin] ------login loginByDyCode locked--------";
        return;
    }
    m_http->loginByDyCode(
        mobile, imageCode, smsCode,
        [self = QPointer<KvLoginPageFnc>(this), callback](const QJsonObject &reply, const QString &error) {
            if (self) {
                // A reply without a numeric code reads as 0, so the error text has to be checked
                // as well.
                const int code = reply.value(QStringLiteral("code")).toInt();
                if (error.isEmpty() && code == 0) {
                    acceptAccount(reply, callback);
                } else {
                    // A nonzero code fails even when the error text is empty, so callers must go
                    // by the flag and not by the text.
                    callback(false, error);
                    // The callback may have closed the dialog; ask again.
                    if (code == kSmsCodeExpired && self)
                        emit self->updateLoginUi();
                }
            }
            TzHttpFnc::Unlock(kSmsLoginBusy);
        });
}

// The record is written before the check, so a refused account's stays.
void KvLoginPageFnc::acceptAccount(const QJsonObject &reply, const ResultCallback &callback)
{
    ParseUserInfo(reply.value(QStringLiteral("result")).toObject());
    // ParseUserInfo must have run by now: it stores the flag read here, and a reply without it is
    // refused.
    if (KvConfig::getValue(kUserData, QStringLiteral("teacher")).toBool())
        callback(true, QString());
    else
        callback(false, notTeacherText());
}

// Each key is written whatever the reply holds, so no value of the account signed in before stays
// in the record.
void KvLoginPageFnc::ParseUserInfo(const QJsonObject &result)
{
    // Only strings are taken: a number, say a numeric "uid", reads as empty.
    const auto text = [](const QJsonObject &object, const char *key) {
        return object.value(QLatin1String(key)).toString();
    };
    for (const char *key :
         {"name", "real_name", "mobile", "uid", "token", "large", "medium", "small", "copyUrl", "imageUrl"}) {
        KvConfig::setString(kUserData, QLatin1String(key), text(result, key));
    }
    // Only a JSON true counts: a 1 or the text "true" is stored as false.
    const QJsonObject types = result.value(QStringLiteral("types")).toObject();
    for (const char *key : {"student", "teacher", "organization"})
        KvConfig::setValue(kUserData, QLatin1String(key), types.value(QLatin1String(key)).toBool());
    const QJsonObject stream = result.value(QStringLiteral("streamInfo")).toObject();
    for (const char *key : {"server", "stream"})
        KvConfig::setString(kUserData, QLatin1String(key), text(stream, key));
}
