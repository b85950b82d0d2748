#pragma once

#include <QString>

// One account of the sign-in history. Records are the same account when
// their names are equal (case-sensitive).
struct LoginRecord
{
    QString iconPath;
    QString userName;
    // KvEncrypt's text of the remembered password; empty when none is kept.
    QString password;
    int Identity = 0;

    bool operator==(const LoginRecord &other) const { return userName == other.userName; }
    bool operator!=(const LoginRecord &other) const { return !(*this == other); }
};
