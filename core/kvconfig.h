#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>

class QJsonObject;

class QWidget;

// "config.ini" beside the program: a process-wide object that caches the
// device choices, the speaker limit, the version and the login identifier,
// and static accessors that open the file anew to read or write one key of
// any group (the endpoint table and the signed-in account live only there).
class KvConfig : public QObject
{
    Q_OBJECT

public:
    static KvConfig *instance();

    // The folder that holds "config.ini": the program's folder, unless the
    // environment variable ORBEL_CONFIG_DIR or setConfigDirectory() names
    // another one (tests and development runs).
    static QString configDirectory();
    static void setConfigDirectory(const QString &directory);
    static QString filePath();

    void load();
    void save();

    QString getCurCameraId() const { return m_curCameraId; }
    QString getCurCameraName() const { return m_curCameraName; }
    QString getCurMicPhoneId() const { return m_curMicPhoneId; }
    QString getCurMicPhoneName() const { return m_curMicPhoneName; }
    QSize getCameraResolution() const { return m_cameraResolution; }
    int getCameraRate() const { return m_cameraRate; }
    bool getMirrorMode() const { return m_mirrorMode; }
    int GetMaxSpeakCount() const { return m_maxSpeakCount; }
    QString getVersion() const { return m_version; }
    QString getLoginUUID() const { return m_loginUuid; }
    QString getLastOpenPath() const { return m_lastOpenPath; }
    QString getLastSavePath() const { return m_lastSavePath; }

    void setCurCameraId(const QString &id) { m_curCameraId = id; }
    void setCurCameraName(const QString &name) { m_curCameraName = name; }
    void setCameraResolution(const QSize &resolution) { m_cameraResolution = resolution; }
    void setCameraRate(int rate) { m_cameraRate = rate; }
    void setMirrorMode(bool mirror) { m_mirrorMode = mirror; }
    void setCurMicPhoneId(const QString &id) { m_curMicPhoneId = id; }
    void setCurMicPhoneName(const QString &name);
    void setLoginUUID(const QString &uuid);
    void setLastOpenPath(const QString &path) { m_lastOpenPath = path; }
    void setLastSavePath(const QString &path) { m_lastSavePath = path; }

    static bool contains(const QString &group, const QString &key);
    // The key's value; a missing key is written with `def` first.
    static QString getStringOrDefault(const QString &group, const QString &key, const QString &def);
    static QString getString(const QString &group, const QString &key);
    static QVariant getValue(const QString &group, const QString &key);
    static void setString(const QString &group, const QString &key, const QString &value);
    static void setValue(const QString &group, const QString &key, const QVariant &value);

    // Applies ":/qss/<class name>.qss", or `resourcePath` when given, to the
    // widget. A missing sheet clears the widget's sheet.
    static void loadQss(QWidget *widget, const QString &resourcePath = QString());

    // The classroom window's automatic version check: asks the server for the
    // version of channel "teacher_2" and, when it is newer, points the user to
    // the download page. `error` gets the request's error text.
    void checkUpdate(QString &error);
    // How checkUpdate() asks the server: the version record ("result") of a
    // channel, `error` set when the request failed. The service layer
    // installs it at start-up (TzHttpFnc::installVersionCheck()).
    using VersionInfoFetch = std::function<QJsonObject(const QString &channel, QString &error)>;
    static void setVersionInfoFetch(VersionInfoFetch fetch);
    // True when `newVersion` ("x.y.z") is newer than the program's version.
    bool isNeedUpdate(const QString &newVersion) const;

private:
    KvConfig();

    QString m_lastOpenPath;
    QString m_lastSavePath;
    QString m_version;
    QString m_curCameraName;
    QString m_curCameraId;
    QSize m_cameraResolution;
    int m_cameraRate = -1;
    QString m_curMicPhoneName;
    QString m_curMicPhoneId;
    bool m_mirrorMode = true;
    int m_maxSpeakCount = 5;
    QString m_loginUuid;
};
