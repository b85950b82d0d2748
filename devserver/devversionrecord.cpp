/*
 * Builds the version document in two stages: the named cases fill three channels and, for one
 * case, an install notice, and toJson() lays these out as one JSON object. The other cases start
 * from upToDate() and replace just the part that differs, so what they leave alone keeps
 * describing the running version. The download link stays outside the notice until toJson() joins
 * them, which lets setDownloadUrl() come before or after setInstallNotice().
 */
#include "devversionrecord.h"

#include <QJsonArray>

namespace {

// Splits at the dots into strings, not numbers: "1.1.0" gives ["1", "1", "0"].
QJsonArray parts(const QString &version)
{
    QJsonArray array;
    for (const QString &part : version.split(QLatin1Char('.')))
        array.append(part);
    return array;
}

} // namespace

QString DevVersionRecord::notes(const QString &version)
{
    return QStringLiteral("<p><b>%1</b></p><ul><li>自动升级</li><li>更稳定的课堂连接</li></ul>").arg(version);
}

DevVersionRecord DevVersionRecord::upToDate(const QString &running)
{
    DevVersionRecord record;
    record.setGeneral({running, running, notes(running), {}});
    record.setWhiteList({running, running, notes(running), {}});
    record.setBlackList({running, running, notes(running), {}});
    return record;
}

// With 1.0.0 running and 1.1.0 latest, the general channel gets version 1.1.0 and minimum 1.0.0;
// the white and black lists still name 1.0.0 for both.
DevVersionRecord DevVersionRecord::optional(const QString &running, const QString &latest)
{
    DevVersionRecord record = upToDate(running);
    record.setGeneral({latest, running, notes(latest), {}});
    return record;
}

// Differs from optional() in the minimum alone: raised to `latest`, it puts a running 1.0.0 below
// the allowed 1.1.0.
DevVersionRecord DevVersionRecord::forced(const QString &running, const QString &latest)
{
    DevVersionRecord record = upToDate(running);
    record.setGeneral({latest, latest, notes(latest), {}});
    return record;
}

DevVersionRecord DevVersionRecord::notice(const QString &running, const QString &latest)
{
    DevVersionRecord record = upToDate(running);
    record.setInstallNotice(running, {running}, latest, notes(latest));
    return record;
}

// For an unknown name `*record` is left untouched, so the result must be looked at first.
bool DevVersionRecord::byName(const QString &name, const QString &running, const QString &latest,
                              DevVersionRecord *record)
{
    if (name == QLatin1String("none"))
        *record = upToDate(running);
    else if (name == QLatin1String("optional"))
        *record = optional(running, latest);
    else if (name == QLatin1String("forced"))
        *record = forced(running, latest);
    else if (name == QLatin1String("notice"))
        *record = notice(running, latest);
    else
        return false;
    return true;
}

DevVersionRecord &DevVersionRecord::setGeneral(const Channel &channel)
{
    m_general = channel;
    return *this;
}

DevVersionRecord &DevVersionRecord::setWhiteList(const Channel &channel)
{
    m_white = channel;
    return *this;
}

DevVersionRecord &DevVersionRecord::setBlackList(const Channel &channel)
{
    m_black = channel;
    return *this;
}

DevVersionRecord &DevVersionRecord::setInstallNotice(const QString &minVersion, const QStringList &versions,
                                                     const QString &latest, const QString &description)
{
    // Versions go in here as split parts, while the notice around it carries `minVersion` and
    // `versions` as whole strings.
    const QJsonObject build{
        {QStringLiteral("version"), parts(latest)},
        {QStringLiteral("min_version"), parts(minVersion)},
        {QStringLiteral("description"), description},
        {QStringLiteral("dependency"), QJsonObject()},
    };
    m_install = {
        {QStringLiteral("min_version"), minVersion},
        {QStringLiteral("version"), QJsonArray::fromStringList(versions)},
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("windows"), build}}},
    };
    return *this;
}

DevVersionRecord &DevVersionRecord::setDownloadUrl(const QString &url)
{
    m_downloadUrl = url;
    return *this;
}

QJsonObject DevVersionRecord::channelJson(const Channel &channel, bool withNumbers)
{
    QJsonObject object{
        {QStringLiteral("version"), channel.version},
        {QStringLiteral("min_version"), channel.minVersion},
        {QStringLiteral("description"), channel.description},
    };
    if (withNumbers)
        object.insert(QStringLiteral("phone_number"), QJsonArray::fromStringList(channel.phoneNumbers));
    return object;
}

QJsonObject DevVersionRecord::toJson() const
{
    // The general channel forms the top level of the document and goes without phone numbers; the
    // two lists are nested objects that carry theirs, even when empty.
    QJsonObject document = channelJson(m_general, false);
    // The download page of the classroom window's own version check.
    document.insert(QStringLiteral("download"), QStringLiteral("https://www.vesta-edu.cn/download"));
    document.insert(QStringLiteral("beta_download"), QStringLiteral("https://www.vesta-edu.cn/download/beta"));
    document.insert(QStringLiteral("white_list"), channelJson(m_white, true));
    document.insert(QStringLiteral("black_list"), channelJson(m_black, true));
    if (!m_install.isEmpty()) {
        // QJsonObject hands out copies, so the link goes into a copy of the innermost object and
        // each level must be put back into the one around it. m_install itself stays as it was
        // set.
        QJsonObject install = m_install;
        QJsonObject data = install.value(QStringLiteral("data")).toObject();
        QJsonObject build = data.value(QStringLiteral("windows")).toObject();
        build.insert(QStringLiteral("download"), QJsonArray{m_downloadUrl});
        data.insert(QStringLiteral("windows"), build);
        install.insert(QStringLiteral("data"), data);
        document.insert(QStringLiteral("install"), install);
    }
    return document;
}
