#pragma once

#include "kvdevicemenu.h"

#include <memory>

class CAgoraCameraManager;

// The teacher's camera menu: the engine's cameras, the camera on/off entry
// while the class runs, and the device test before it.
class KvCameraMenu : public KvDeviceMenu
{
    Q_OBJECT

public:
    explicit KvCameraMenu(QWidget *parent = nullptr);
    ~KvCameraMenu() override;

    CAgoraCameraManager *getDeviceManager() const { return m_agCamera.get(); }

    void initDafaultCamera();
    void resetValidateCamera();

signals:
    void openCameraSetting();
    void deviceListChanged();
    void openCloseCamera();
    void initDeviceError();

protected:
    CAgoraDeviceManager *manager() const override;
    QString configuredId() const override;
    void storeChoice(const QString &id, const QString &name) const override;
    void addLeadingEntries() override;
    void addTestEntry() override;
    void logDeviceRow(const QString &name, const QString &id) const override;

private:
    std::unique_ptr<CAgoraCameraManager> m_agCamera;
};
