#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class TzHttpFnc;

// The sign-in dialog's worker: sends the password and the SMS-code sign-in,
// each under its own busy name, stores the account the server accepted in
// [UserData] of "config.ini", which every later request reads, and lets only
// teacher accounts in.
class KvLoginPageFnc : public QObject
{
    Q_OBJECT

public:
    // ok true comes with an empty error text.
    using ResultCallback = std::function<void(bool ok, const QString &errorText)>;

    explicit KvLoginPageFnc(QObject *parent = nullptr);

    // While a request of the same kind runs, a call only logs and its
    // callback is never called.
    void LoginRequest(const QString &name, const QString &password, ResultCallback callback);
    void loginByDyCode(const QString &mobile, const QString &imageCode, const QString &smsCode,
                       ResultCallback callback);

    // Writes the fifteen keys of the account record from the reply's
    // "result"; a key missing from the reply is stored empty (or false).
    static void ParseUserInfo(const QJsonObject &result);

    // The text of a refused account that is not a teacher's.
    static QString notTeacherText();

signals:
    // The server said that the SMS code is no longer valid.
    void updateLoginUi();

private:
    static void acceptAccount(const QJsonObject &reply, const ResultCallback &callback);

    TzHttpFnc *m_http;
};
