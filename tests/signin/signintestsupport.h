#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class DevDataSet;

// What the sign-in tests share.
namespace SignInTest {

// Whether no request holds the busy name; leaves it as it was.
bool isFree(const QString &busyName);

// The account names of the history as the next start reads them: straight
// from the per-user settings file. `passwords` gets the stored password texts.
QStringList historyOnDisk(QStringList *passwords = nullptr);

// The fifteen keys of the signed-in account in [UserData], as texts.
QVariantMap storedAccount();
// An account signed in before the test, to see whether a sign-in replaces it.
void storePreviousAccount();

// Gives every account of the demo data `password` and makes `smsCode` the
// code the server sends, so that a log line cannot hold them by chance.
bool useSecrets(DevDataSet &data, const QString &password, const QString &smsCode);

} // namespace SignInTest
