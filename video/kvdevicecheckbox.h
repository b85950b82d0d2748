#pragma once

#include <QCheckBox>
#include <QString>

// One row of the camera or microphone menu: the device's name as its text,
// the engine's id and name of the device it stands for.
class KvDeviceCheckBox : public QCheckBox
{
public:
    explicit KvDeviceCheckBox(QWidget *parent = nullptr);

    void setDeviceID(const QString &id) { m_deviceId = id; }
    QString getDeviceID() const { return m_deviceId; }
    void setDeviceName(const QString &name) { m_deviceName = name; }
    QString getDeviceName() const { return m_deviceName; }

private:
    QString m_deviceId;
    QString m_deviceName;
};
