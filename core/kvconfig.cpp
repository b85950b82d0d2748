#include "kvconfig.h"

#include "kvtipmessagebox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QWidget>

#include <memory>

namespace {

QString &configDirectoryOverride()
{
    static QString directory;
    return directory;
}

// The lines of an INI text as the settings framework reads them: how many
// give a key, the groups their headers name, and whether the framework
// skips a line or a part of one.
struct IniLines
{
    int keys = 0;
    QStringList groups;
    // The text after each key's "=", without the blanks around it.
    QStringList values;
    // A comment, a line that is no group header and no "key=value", text
    // after a group header's "]", or a comment after a value (from a ";"
    // outside quotes).
    bool skipsText = false;
};

IniLines readLines(const QString &text)
{
    IniLines lines;
    static const QRegularExpression lineEnd(QStringLiteral("[\\r\\n]"));
    for (const QString &rawLine : text.split(lineEnd)) {
        // The blanks the framework skips, and no others.
        int start = 0;
        while (start < rawLine.size()
               && (rawLine.at(start) == QLatin1Char(' ') || rawLine.at(start) == QLatin1Char('\t')))
            ++start;
        const QStringRef line = rawLine.midRef(start);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) {
            lines.skipsText = true;
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            if (close >= 0 && !line.mid(close + 1).trimmed().isEmpty())
                lines.skipsText = true;
            const QString group = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString();
            // Any spelling of it names the group of the keys before the first header.
            lines.groups << (group.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("General")
                                 : group);
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            lines.skipsText = true;
            continue;
        }
        ++lines.keys;
        lines.values << line.mid(equals + 1).trimmed().toString();
        bool quoted = false;
        for (int i = equals + 1; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c == QLatin1Char('\\'))
                ++i; // an escaped character
            else if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (c == QLatin1Char(';') && !quoted)
                lines.skipsText = true;
        }
    }
    return lines;
}

// What the settings framework reads of a file of these bytes and writes
// back for it, in a folder of its own. Empty when the file holds no key, or
// when no such folder can be had.
struct RoundTrip
{
    QVariantMap read;
    QByteArray written;
};

RoundTrip roundTrip(const QByteArray &bytes)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("config.ini"));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    RoundTrip trip;
    {
        QSettings trial(path, QSettings::IniFormat);
        trial.setIniCodec("UTF-8");
        const QStringList keys = trial.allKeys();
        if (keys.isEmpty())
            return {};
        for (const QString &key : keys)
            trip.read.insert(key, trial.value(key));
        // Set as it stands, so that the file is written anew.
        trial.setValue(keys.first(), trial.value(keys.first()));
    }
    if (file.open(QIODevice::ReadOnly))
        trip.written = file.readAll();
    return trip;
}

// True when a write would change the text of a value. The settings framework
// reads some values otherwise than they stand and writes back what it read:
// it drops a backslash and the letter after it where it knows no such
// escape ("\\server\class" comes back "\\serverlass"), and the quotes in a
// text. A value read as it stands is written back meaning the same, whatever
// its spelling (a control byte escaped); any other must come back as it
// stands ("C:\temp", "@Size(640 480)").
bool writingChangesAValue(const QStringList &values)
{
    // Each value alone under a key of its own, so that no key of the file
    // needs to be read here.
    QByteArray probe;
    for (int i = 0; i < values.size(); ++i)
        probe += 'v' + QByteArray::number(i) + '=' + values.at(i).toUtf8() + '\n';
    const RoundTrip trip = roundTrip(probe);
    const QStringList written = QString::fromUtf8(trip.written).split(QLatin1Char('\n'));
    for (int i = 0; i < values.size(); ++i) {
        const QString key = QLatin1Char('v') + QString::number(i);
        const QVariant read = trip.read.value(key);
        if (read.type() == QVariant::String && read.toString() == values.at(i))
            continue;
        if (!written.contains(key + QLatin1Char('=') + values.at(i)))
            return true;
    }
    return false;
}

// True when each of the headers' groups has a group of its own in `groups`.
bool eachHasItsOwn(const QStringList &headers, QStringList groups)
{
    for (const QString &group : headers) {
        if (!groups.removeOne(group))
            return false;
    }
    return true;
}

// True when writing the file back would drop or change a line of it, or a
// part of one: what the settings framework skips or cuts as it reads (bytes
// that are not UTF-8, read as U+FFFD, and the text IniLines::skipsText
// names), a value whose text it changes (writingChangesAValue), and every
// line it reads whole that has no line of its own in what it writes back.
// That is one line for each key and one header for each group that holds a
// key, so a key given twice, a group given twice and a group without keys
// are dropped. A file the framework wrote loses nothing. `reading` reads the
// same file.
bool holdsWhatWritingDrops(const QByteArray &bytes, const QSettings &reading)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0)
        return true;
    const IniLines file = readLines(text);
    if (file.skipsText || file.keys > reading.allKeys().size())
        return true;
    if (writingChangesAValue(file.values))
        return true;
    QStringList groups = reading.childGroups();
    if (!reading.childKeys().isEmpty())
        groups << QStringLiteral("General");
    if (eachHasItsOwn(file.groups, groups))
        return false;
    // A header may name its group otherwise than the framework writes it
    // (a blank in the name, text that is not ASCII, written escaped): its
    // headers as it writes them back tell.
    return !eachHasItsOwn(file.groups, readLines(QString::fromUtf8(roundTrip(bytes).written)).groups);
}

// Before the settings framework writes "config.ini", keeps the file as it is
// beside it when the write would drop any line of it, or a part of one:
// "config.ini.bak", or "config.ini.bak.N" when earlier copies of other
// contents are there. The file is read as the framework reads it, so every
// key it reads stays in effect; setting the whole file aside instead lost the
// school's servers and the account over one stray line. The write goes on
// without a copy when none can be made: the program cannot work without the
// account it writes.
void keepACopyBeforeWriting(const QSettings &settings)
{
    const QString path = settings.fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (!holdsWhatWritingDrops(bytes, settings))
        return;
    constexpr int maxCopies = 100;
    for (int n = 1; n <= maxCopies; ++n) {
        QFile copy(path + QStringLiteral(".bak") + (n == 1 ? QString() : QStringLiteral(".%1").arg(n)));
        if (copy.open(QIODevice::ReadOnly)) {
            // Kept already (a file that cannot be written stays as it is).
            if (copy.readAll() == bytes)
                return;
            continue;
        }
        if (copy.exists())
            continue;
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (copy.write(bytes) == bytes.size() && copy.flush()) {
            qWarning().noquote() << "[KvConfig] config.ini holds lines the settings skip; kept the file as"
                                 << copy.fileName() << "before writing it";
            return;
        }
        copy.remove();
        break;
    }
    qWarning().noquote() << "[KvConfig] config.ini holds lines the settings skip and no copy of it can be made:"
                         << path;
}

std::unique_ptr<QSettings> openSettings()
{
    auto settings = std::make_unique<QSettings>(KvConfig::filePath(), QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    return settings;
}

std::unique_ptr<QSettings> openSettingsForWriting()
{
    auto settings = openSettings();
    keepACopyBeforeWriting(*settings);
    return settings;
}

// Reports what a settings object met, so that a broken or read-only file is
// visible in the log instead of silently giving defaults or losing changes.
void logStatus(const QSettings &settings, const char *operation)
{
    switch (settings.status()) {
    case QSettings::NoError:
        break;
    case QSettings::AccessError:
        qWarning() << "[KvConfig]" << operation << "cannot access" << settings.fileName();
        break;
    case QSettings::FormatError:
        qWarning() << "[KvConfig]" << operation
                   << "found a malformed file, using defaults for what cannot be read:" << settings.fileName();
        break;
    }
}

// Reads an int the way the settings framework converts it, but makes the
// "not a number reads as 0" rule explicit: toInt() of text gives 0 already,
// this only avoids trusting QVariant's conversions for other types.
int readInt(const QSettings &settings, const QString &key, int defaultValue)
{
    const QVariant value = settings.value(key, defaultValue);
    bool ok = false;
    const int result = value.toInt(&ok);
    return ok ? result : 0;
}

// "true" and "false" as the settings framework writes them; anything else
// that cannot be read as a bool is false.
bool readBool(const QSettings &settings, const QString &key, bool defaultValue)
{
    const QVariant value = settings.value(key, defaultValue);
    if (value.type() == QVariant::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

} // namespace

KvConfig::KvConfig()
{
    load();
}

KvConfig *KvConfig::instance()
{
    // Built on first use in the GUI thread and never freed: late log lines of
    // other singletons may still read it while the process ends.
    static KvConfig *config = new KvConfig;
    return config;
}

QString KvConfig::configDirectory()
{
    if (!configDirectoryOverride().isEmpty())
        return configDirectoryOverride();
    const QString fromEnvironment = qEnvironmentVariable("ORBEL_CONFIG_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QCoreApplication::applicationDirPath();
}

void KvConfig::setConfigDirectory(const QString &directory)
{
    configDirectoryOverride() = directory;
}

QString KvConfig::filePath()
{
    return configDirectory() + QStringLiteral("/config.ini");
}

void KvConfig::load()
{
    const QString path = filePath();
    qDebug().noquote() << "Config path:" << path;

    auto settings = openSettings();
    QFile bytes(path);
    if (bytes.open(QIODevice::ReadOnly) && holdsWhatWritingDrops(bytes.readAll(), *settings))
        qWarning() << "[KvConfig] config.ini holds lines the settings skip: read without them, and kept in a copy"
                      " before the file is next written";
    logStatus(*settings, "load");
    const QFileInfo file(path);
    if (file.exists() && !file.isWritable())
        qWarning() << "[KvConfig] config.ini is read-only: changed settings will not be kept";

    settings->beginGroup(QStringLiteral("path"));
    m_lastOpenPath = settings->value(QStringLiteral("last_open")).toString();
    m_lastSavePath = settings->value(QStringLiteral("last_save")).toString();
    settings->endGroup();

    settings->beginGroup(QStringLiteral("camera"));
    m_curCameraName = settings->value(QStringLiteral("deviceName")).toString();
    m_curCameraId = settings->value(QStringLiteral("deviceID")).toString();
    m_cameraResolution = settings->value(QStringLiteral("resolution"), QSize(0, 0)).toSize();
    m_cameraRate = readInt(*settings, QStringLiteral("rate"), -1);
    m_mirrorMode = readBool(*settings, QStringLiteral("mirro_mode"), true);
    settings->endGroup();

    settings->beginGroup(QStringLiteral("micphone"));
    m_curMicPhoneName = settings->value(QStringLiteral("deviceName")).toString();
    m_curMicPhoneId = settings->value(QStringLiteral("deviceID")).toString();
    settings->endGroup();

    settings->beginGroup(QStringLiteral("connect"));
    m_maxSpeakCount = readInt(*settings, QStringLiteral("max_speak_count"), 5);
    settings->endGroup();

    settings->beginGroup(QStringLiteral("version"));
    m_version = settings->value(QStringLiteral("version"), QStringLiteral("1.0.0")).toString();
    settings->endGroup();

    settings->beginGroup(QStringLiteral("LoginUUID"));
    m_loginUuid = settings->value(QStringLiteral("loginUuid")).toString();
    settings->endGroup();

    qDebug().noquote() << "m_curMicDeviceName:" << m_curMicPhoneName;
}

void KvConfig::save()
{
    auto settings = openSettingsForWriting();

    settings->beginGroup(QStringLiteral("path"));
    settings->setValue(QStringLiteral("last_open"), m_lastOpenPath);
    settings->setValue(QStringLiteral("last_save"), m_lastSavePath);
    settings->endGroup();

    settings->beginGroup(QStringLiteral("camera"));
    settings->setValue(QStringLiteral("deviceName"), m_curCameraName);
    settings->setValue(QStringLiteral("deviceID"), m_curCameraId);
    settings->setValue(QStringLiteral("resolution"), m_cameraResolution);
    settings->setValue(QStringLiteral("rate"), m_cameraRate);
    settings->setValue(QStringLiteral("mirro_mode"), m_mirrorMode);
    settings->endGroup();

    settings->beginGroup(QStringLiteral("micphone"));
    settings->setValue(QStringLiteral("deviceName"), m_curMicPhoneName);
    settings->setValue(QStringLiteral("deviceID"), m_curMicPhoneId);
    settings->endGroup();

    settings->beginGroup(QStringLiteral("connect"));
    settings->setValue(QStringLiteral("max_speak_count"), m_maxSpeakCount);
    settings->endGroup();

    settings->beginGroup(QStringLiteral("LoginUUID"));
    settings->setValue(QStringLiteral("loginUuid"), m_loginUuid);
    settings->endGroup();

    settings->sync();
    logStatus(*settings, "save");
}

void KvConfig::setCurMicPhoneName(const QString &name)
{
    qDebug().noquote() << "setCurMicPhoneName:" << name;
    m_curMicPhoneName = name;
}

void KvConfig::setLoginUUID(const QString &uuid)
{
    qDebug().noquote() << "setLoginUUID:" << uuid;
    m_loginUuid = uuid;
}

bool KvConfig::contains(const QString &group, const QString &key)
{
    auto settings = openSettings();
    settings->beginGroup(group);
    const bool result = settings->contains(key);
    settings->endGroup();
    return result;
}

QString KvConfig::getStringOrDefault(const QString &group, const QString &key, const QString &def)
{
    if (contains(group, key))
        return getString(group, key);
    setString(group, key, def);
    return def;
}

QString KvConfig::getString(const QString &group, const QString &key)
{
    return getValue(group, key).toString();
}

QVariant KvConfig::getValue(const QString &group, const QString &key)
{
    auto settings = openSettings();
    settings->beginGroup(group);
    const QVariant value = settings->value(key, QString());
    settings->endGroup();
    return value;
}

void KvConfig::setString(const QString &group, const QString &key, const QString &value)
{
    setValue(group, key, value);
}

void KvConfig::setValue(const QString &group, const QString &key, const QVariant &value)
{
    auto settings = openSettingsForWriting();
    settings->beginGroup(group);
    settings->setValue(key, value);
    settings->endGroup();
    settings->sync();
    logStatus(*settings, "setValue");
}

void KvConfig::loadQss(QWidget *widget, const QString &resourcePath)
{
    if (!widget)
        return;
    const QString path = resourcePath.isEmpty()
        ? QStringLiteral(":/qss/%1.qss").arg(QString::fromLatin1(widget->metaObject()->className()))
        : resourcePath;
    QFile file(path);
    QString sheet;
    if (file.open(QIODevice::ReadOnly))
        sheet = QString::fromUtf8(file.readAll());
    widget->setStyleSheet(sheet);
}

namespace {

KvConfig::VersionInfoFetch &versionInfoFetch()
{
    static KvConfig::VersionInfoFetch fetch;
    return fetch;
}

} // namespace

void KvConfig::setVersionInfoFetch(VersionInfoFetch fetch)
{
    versionInfoFetch() = std::move(fetch);
}

void KvConfig::checkUpdate(QString &error)
{
    error.clear();
    const QJsonObject result = versionInfoFetch() ? versionInfoFetch()(QStringLiteral("teacher_2"), error)
                                                  : QJsonObject();
    if (!versionInfoFetch())
        error = QStringLiteral("no version service");
    if (!error.isEmpty()) {
        qDebug().noquote() << "[checkUpdate] get version info failed! err:" << error;
        return;
    }

    QString version = result.value(QStringLiteral("version")).toString();
    const QString description = result.value(QStringLiteral("description")).toString();
    const QString download = result.value(QStringLiteral("download")).toString();
    const QString betaDownload = result.value(QStringLiteral("beta_download")).toString();
    // " ,description:" brings its own blank: with the stream's own before it
    // the line had two.
    qDebug().noquote().nospace() << "[checkUpdate] version: " << version << " ,description: " << description;
    qDebug().noquote().nospace() << "[checkUpdate] download: " << download << " ,beta_download: " << betaDownload;

    KvTipMessageBox tip(true, nullptr);
    version.remove(QLatin1Char('v'));
    if (isNeedUpdate(version)) {
        tip.updateMsg(tr("tip"), tr("find new version, Please download !"), tr("ok"), download, false);
        tip.exec();
    }
}

bool KvConfig::isNeedUpdate(const QString &newVersion) const
{
    qDebug().noquote() << "isNeedUpdate cur version:" << m_version;
    const QStringList newParts = newVersion.split(QLatin1Char('.'));
    if (newParts.size() != 3)
        return false;
    // A cached version with fewer than three parts reads its missing parts as 0.
    const QStringList curParts = m_version.split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        const int newPart = newParts.at(i).toInt();
        const int curPart = curParts.value(i).toInt();
        if (newPart != curPart)
            return newPart > curPart;
    }
    return false;
}
