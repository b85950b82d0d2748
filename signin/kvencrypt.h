#pragma once

#include <QString>

// The remembered password as it is stored in the account history: Base64 of
// "kv" + password + user name. A light disguise, not a cipher: it keeps the
// password from being read at a glance, nothing more. Stored entries must
// stay readable, so the format never changes.
QString KvEncrypt(const QString &password, const QString &userName);

// Reverses KvEncrypt. The prefix and the user name are dropped by length
// only, so another user name gives a wrong password, never an error.
QString KvDecrypt(const QString &stored, const QString &userName);
