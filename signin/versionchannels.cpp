/*
 * Splits the server's version document into general, white-list and black-list values and picks
 * the set that applies to one account. fromJson reads all three through the same two helpers, and
 * choose then works only on the stored copies.
 */
#include "versionchannels.h"

#include "service/tzendpoints.h"

#include <QJsonArray>

VersionChannels VersionChannels::fromJson(const QJsonObject &document)
{
    VersionChannels channels;
    const QJsonObject white = document.value(QStringLiteral("white_list")).toObject();
    const QJsonObject black = document.value(QStringLiteral("black_list")).toObject();
    channels.m_general = channel(document);
    channels.m_white = channel(white);
    channels.m_black = channel(black);
    channels.m_whiteNumbers = numbers(white);
    channels.m_blackNumbers = numbers(black);
    return channels;
}

// A list missing from the document arrives here as an empty object and yields three empty strings,
// not the general values.
VersionChannels::Channel VersionChannels::channel(const QJsonObject &object)
{
    return {object.value(QStringLiteral("version")).toString(), object.value(QStringLiteral("min_version")).toString(),
            object.value(QStringLiteral("description")).toString()};
}

QStringList VersionChannels::numbers(const QJsonObject &object)
{
    // An entry that is no JSON string becomes an empty string. choose cannot match it, because an
    // empty account gets the general values first.
    QStringList numbers;
    for (const QJsonValue &entry : object.value(QStringLiteral("phone_number")).toArray())
        numbers.append(entry.toString());
    return numbers;
}

VersionChannels::Channel VersionChannels::choose(const QString &account) const
{
    if (account.isEmpty())
        return m_general;
    if (m_whiteNumbers.contains(account))
        return m_white;
    if (m_blackNumbers.contains(account))
        return m_black;
    return m_general;
}

QString VersionChannels::listKey(const QString &accountText)
{
    const QString mobile = GetUserDataMobile();
    return mobile.isEmpty() ? accountText : mobile;
}
