/*
 * Declares the microphone version of the device menu, which fills in the hooks of KvDeviceMenu.
 */
#pragma once

#include "kvdevicemenu.h"

#include <memory>

class CAgoraAudInputManager;

// The teacher's microphone menu: the engine's microphones and the device
// test, at any time.
class KvAudioMenu : public KvDeviceMenu
{
    Q_OBJECT

public:
    explicit KvAudioMenu(QWidget *parent = nullptr);
    // Defined in the source file, because unique_ptr needs the manager's full type to delete it.
    ~KvAudioMenu() override;

    // The menu keeps ownership; callers must not delete the manager.
    CAgoraAudInputManager *getDeviceManager() const { return m_agAudioin.get(); }

    void initDafaultMic();
    void resetValidateMicPhone();

signals:
    void openAudioSetting();
    void openCloseAudio();
    void initDeviceError();

protected:
    CAgoraDeviceManager *manager() const override;
    QString configuredId() const override;
    void storeChoice(const QString &id, const QString &name) const override;
    void addTestEntry() override;

private:
    std::unique_ptr<CAgoraAudInputManager> m_agAudioin;
};
