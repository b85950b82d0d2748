#include "kvconfig.h"

#include "kvtipmessagebox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTextCodec>
#include <QWidget>

#include <memory>

namespace {

QString &configDirectoryOverride()
{
    static QString directory;
    return directory;
}

// True when the settings framework reads every line of the bytes: they are
// UTF-8, and every line (lines end at a line feed or a carriage return) is a
// group header, a "key=value" (before the first header it belongs to the
// General group), a comment or blank. A header may be followed by more text
// ("[camera] ; note"), and a value may hold control bytes, which the
// framework writes back escaped: both are read.
bool isSettingsText(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0)
        return false;
    static const QRegularExpression lineEnd(QStringLiteral("[\\r\\n]"));
    for (const QString &rawLine : text.split(lineEnd)) {
        // The blanks the framework skips, and no others.
        int start = 0;
        while (start < rawLine.size()
               && (rawLine.at(start) == QLatin1Char(' ') || rawLine.at(start) == QLatin1Char('\t')))
            ++start;
        const QStringRef line = rawLine.midRef(start);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) ? !line.contains(QLatin1Char(']')) : !line.contains(QLatin1Char('=')))
            return false;
    }
    return true;
}

// A file with lines the settings framework cannot read, or bytes that are not
// UTF-8, would be read in part, and the next save would write it back without
// those lines or with those bytes replaced, losing what they held: it is kept
// aside as "config.ini.bad" and the program starts on the defaults. Anything
// the framework reads stays, as setting the file aside loses more than that.
void setAsideIfNotSettings(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (isSettingsText(file.readAll()))
        return;
    file.close();
    const QString aside = path + QStringLiteral(".bad");
    QFile::remove(aside);
    if (QFile::rename(path, aside))
        qWarning() << "[KvConfig] config.ini holds lines that are not settings; kept it as" << aside
                   << "and using the defaults";
    else
        qWarning() << "[KvConfig] config.ini holds lines that are not settings and cannot be moved aside:" << path;
}

std::unique_ptr<QSettings> openSettings()
{
    setAsideIfNotSettings(KvConfig::filePath());
    auto settings = std::make_unique<QSettings>(KvConfig::filePath(), QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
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
    auto settings = openSettings();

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
    auto settings = openSettings();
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
    qDebug().noquote() << "[checkUpdate] version:" << version << " ,description:" << description;
    qDebug().noquote() << "[checkUpdate] download:" << download << " ,beta_download:" << betaDownload;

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
