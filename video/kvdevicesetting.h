#pragma once

#include <QAudioFormat>
#include <QAudioInput>
#include <QCameraViewfinderSettings>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class CAgoraAudInputManager;
class CAgoraCameraManager;
class KvIODevice;
class QButtonGroup;

namespace Ui {
class KvDeviceSetting;
}

// The device test page behind the menus' "device test": the camera page
// lists the chosen camera's YUYV capture modes and lets the teacher pick
// the capture mode and the mirror mode the class video uses (no picture is
// shown); the microphone page shows the chosen microphone's loudness on a
// four-step meter. Made once by the main window and only hidden when
// closed; closing releases the microphone.
class KvDeviceSetting : public QWidget
{
    Q_OBJECT

public:
    explicit KvDeviceSetting(QWidget *parent = nullptr);
    ~KvDeviceSetting() override;

    void setCameraManager(CAgoraCameraManager *manager) { m_cameraManager = manager; }
    void setAudioManager(CAgoraAudInputManager *manager) { m_audioManager = manager; }

    // 0: the camera page, 1: the microphone page.
    void showTestPage(int page);

    // The YUYV modes among `settings`, in their order, as the list shows
    // them ("640x480,30FPS") with their maximum frame rate.
    static QList<QPair<QString, double>> captureModeItems(const QList<QCameraViewfinderSettings> &settings);
    // The meter step for a level of 0 to 1: "0" to "3"; empty where the
    // meter keeps the step it shows (a silent block).
    static QString meterLevel(double level);

    KvIODevice *levelSink() const { return m_sink; }
    // Whether a microphone test captures.
    bool isMicrophoneOpen() const;

signals:
    void reloadCamera();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_cbCameraList_currentIndexChanged(int index);
    void on_btnClose_clicked();
    void on_btnCamera_clicked(bool checked);
    void on_btnAudio_clicked(bool checked);
    void on_cbResolution_currentIndexChanged(int index);
    void onStartTestMic();
    void refreshDisplay();
    void on_cbMicList_currentIndexChanged(int index);

private:
    void initCameraPage();
    void loadSelectCameraResolution();
    void initMicPage();
    void scheduleMicTest();
    void stopMicTest();
    void showTip(const char *state, const QString &text);

    std::unique_ptr<Ui::KvDeviceSetting> ui;
    CAgoraCameraManager *m_cameraManager = nullptr;
    CAgoraAudInputManager *m_audioManager = nullptr;
    bool m_micTestBuilt = false;
    QPointer<QAudioInput> m_audioInput;
    KvIODevice *m_sink = nullptr;
    QAudioFormat m_format;
    // Bumped whenever a pending microphone test start must not run any more.
    int m_micTestGeneration = 0;
    // Where the page last placed itself; a page moved from there since was
    // put somewhere by the teacher and opens there.
    std::optional<QPoint> m_placedAt;
};
