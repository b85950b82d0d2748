/*
 * Gives sign-in tests a view of the state around a sign-in, and ways to set it up: the stored
 * account fields, the busy locks, the saved logins and the demo server's data. The functions keep
 * no state of their own and work on the shared configuration and locks, so what one call stores is
 * there for the next. storePreviousAccount() writes the same keys that storedAccount() reads, so a
 * test can compare the record before and after.
 */
#include "signintestsupport.h"

#include "core/kvconfig.h"
#include "core/kvglobalconfig.h"
#include "devserver/devdataset.h"
#include "service/tzhttpfnc.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace SignInTest {

namespace {

const char *const kAccountKeys[] = {"name",    "real_name", "mobile",       "uid",     "token",
                                    "large",   "medium",    "small",        "copyUrl", "imageUrl",
                                    "student", "teacher",   "organization", "server",  "stream"};

} // namespace

QVariantMap storedAccount()
{
    QVariantMap record;
    for (const char *key : kAccountKeys)
        record.insert(QLatin1String(key), KvConfig::getString(QStringLiteral("UserData"), QLatin1String(key)));
    return record;
}

void storePreviousAccount()
{
    // Each value carries its key, such as "previous token" under token, so a field that was kept,
    // cleared or mixed up can be told apart.
    for (const char *key : kAccountKeys)
        KvConfig::setString(QStringLiteral("UserData"), QLatin1String(key),
                            QStringLiteral("previous ") + QLatin1String(key));
}

bool isFree(const QString &busyName)
{
    // Finds out by taking the lock. If that works, it must be released at once, or the check
    // itself would leave the name busy; if not, the lock belongs to another holder and is left
    // alone.
    if (!TzHttpFnc::LockIfUnlocked(busyName))
        return false;
    TzHttpFnc::Unlock(busyName);
    return true;
}

QStringList historyOnDisk(QStringList *passwords)
{
    QSettings file(KvGlobalConfig::instance()->fileName(), QSettings::NativeFormat);
    QStringList names;
    // A missing array gives a count of 0, and so an empty list.
    const int count = file.beginReadArray(QStringLiteral("logins"));
    for (int i = 0; i < count; ++i) {
        file.setArrayIndex(i);
        names << file.value(QStringLiteral("userName")).toString();
        // Passwords are appended in step with the names, so the indexes match only if the caller's
        // list starts empty.
        if (passwords)
            *passwords << file.value(QStringLiteral("password")).toString();
    }
    file.endArray();
    return names;
}

bool useSecrets(DevDataSet &data, const QString &password, const QString &smsCode)
{
    QFile demo(QStringLiteral(":/devserver/demo.json"));
    if (!demo.open(QIODevice::ReadOnly))
        return false;
    QJsonObject document = QJsonDocument::fromJson(demo.readAll()).object();
    QJsonArray accounts = document.value(QStringLiteral("accounts")).toArray();
    // The reference stands for the slot in the array: toObject() gives a copy, and assigning to
    // account writes the changed copy back.
    for (QJsonValueRef account : accounts) {
        QJsonObject object = account.toObject();
        object.insert(QStringLiteral("password"), password);
        account = object;
    }
    // accounts is a copy as well, so it has to be put back before the document is serialised.
    document.insert(QStringLiteral("accounts"), accounts);
    document.insert(QStringLiteral("smsCode"), smsCode);
    return data.loadJson(QJsonDocument(document).toJson());
}

} // namespace SignInTest
