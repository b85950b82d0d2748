#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AgoraMainView;
class KvAudioMenu;
class KvCameraMenu;
class KvDeviceMenu;
class KvDeviceSetting;
class QAbstractButton;
class QToolButton;
class QWidget;

// The main window's cameras and microphones: the two device menus and the
// device test page it owns, the tool-bar buttons that open them and switch
// the teacher's camera and microphone, the camera restart, the notices when
// a device is plugged in or out, and the check of the devices after a class
// was entered. The window forwards its slots here.
class KvDeviceController : public QObject
{
    Q_OBJECT

public:
    struct Buttons
    {
        QToolButton *mic = nullptr;
        QToolButton *camera = nullptr;
        QToolButton *refreshCamera = nullptr;
    };

    // `window` parents the menus, the page and the notices; `classStarted`
    // tells whether the class runs.
    KvDeviceController(QWidget *window, const Buttons &buttons, std::function<bool()> classStarted);
    ~KvDeviceController() override;

    // Builds and wires the menus and the test page, and applies the
    // remembered devices.
    void initDeviceMenus();
    // The engine's device plug events of `view` come here.
    void followDeviceEvents(AgoraMainView *view);

    KvCameraMenu *cameraMenu() const { return m_cameraMenu; }
    KvAudioMenu *audioMenu() const { return m_audioMenu; }
    KvDeviceSetting *deviceSetting() const { return m_deviceSetting; }
    QString getCurCameraDeviceID() const;
    QString getCurCameraDeviceName() const;
    int cameraCount() const;
    int micCount() const;

    // Pops a menu above the bottom bar's `button`, or below a share bar's.
    void popCameraMenu(QWidget *button, bool above);
    void popMicMenu(QWidget *button, bool above);
    // Opens the test page on the camera page for the camera menu, on the
    // microphone page for the microphone menu; nothing for anyone else.
    void showDeviceSetting(QObject *menu);

    // Texts of the notices.
    static QString noCameraText();
    static QString noMicText();

signals:
    void cameraMenuHide();
    void micMenuHide();
    void initCameraError();
    void initAudioError();

public slots:
    void onOpenCloseCamera();
    void onOpenCloseAudio();
    void onShowDeviceSetting();
    void onRefreshCamera();
    void onCameraPlugIn(const QString &devID);
    void onCameraPlugOut(const QString &devID);
    void onMicPhonePlugIn(const QString &devID);
    void onMicPhonePlugOut(const QString &devID);
    void onCheckDeiceValidate();
    void onToastCurDevice();
    // The camera and microphone buttons show what the students get of the
    // teacher, as his tile knows it.
    void showTeacherMedia();

private:
    // After a plug event: the menu's list reopened, the button following it;
    // pluggedOut tells of a kind with nothing left and answers whether any is.
    void pluggedIn(KvDeviceMenu *menu, QToolButton *button, const char *countLog);
    bool pluggedOut(KvDeviceMenu *menu, QToolButton *button, const char *countLog, const QString &noneLeft);
    void toast(const QString &text, int ms);
    void toastLater(int delayMs, const QString &text, int ms);
    void setButtonIcon(QAbstractButton *button, const QString &onImage, const QString &offImage, bool on);

    QWidget *m_window;
    Buttons m_buttons;
    std::function<bool()> m_classStarted;
    KvCameraMenu *m_cameraMenu = nullptr;
    KvAudioMenu *m_audioMenu = nullptr;
    KvDeviceSetting *m_deviceSetting = nullptr;
};
