#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The version values of the server's version document for its three kinds
// of accounts: everybody (the top level), the accounts of "white_list" and
// those of "black_list", each list with its "phone_number" entries.
class VersionChannels
{
public:
    struct Channel
    {
        QString version;
        QString minVersion;
        QString description;
    };

    static VersionChannels fromJson(const QJsonObject &document);

    // The white list's values when it names `account`, else the black
    // list's when that names it, else the general ones.
    Channel choose(const QString &account) const;

    Channel general() const { return m_general; }
    Channel whiteList() const { return m_white; }
    Channel blackList() const { return m_black; }
    QStringList whiteListNumbers() const { return m_whiteNumbers; }
    QStringList blackListNumbers() const { return m_blackNumbers; }

    // The account the lists are matched on: the signed-in mobile number
    // when the account record has one, else `accountText`.
    static QString listKey(const QString &accountText);

private:
    static Channel channel(const QJsonObject &object);
    static QStringList numbers(const QJsonObject &object);

    Channel m_general;
    Channel m_white;
    Channel m_black;
    QStringList m_whiteNumbers;
    QStringList m_blackNumbers;
};
