/*
 * Runs the device test window with its camera and microphone pages. Opening a page refills its
 * device list from the matching manager, and a manager that is null or has no devices gives a
 * placeholder row. A picked capture mode goes to KvConfig at once, while the mirror choice and the
 * save wait for closing. The microphone page captures through a QAudioInput into a KvIODevice,
 * whose update() signal moves the meter. Tests start after a delay, and a generation counter
 * shared by scheduling and stopping cancels a start that is still waiting when the page closes.
 */
#include "kvdevicesetting.h"
#include "ui_kvdevicesetting.h"

#include "cagoraaudinputmanager.h"
#include "cagoracameramanager.h"
#include "cameraprobe.h"
#include "kviodevice.h"

#include "core/kvconfig.h"
#include "core/kvframelesshelper.h"
#include "core/kvopaqueshape.h"
#include "core/kvwindowposition.h"
#include "service/tzglobalvalue.h"

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QButtonGroup>
#include <QCameraInfo>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QSignalBlocker>
#include <QTimer>

namespace {

constexpr int MicTestDelayMs = 1000;
// Above this (level x 100) the microphone counts as working.
constexpr int MicOkValue = 10;

// The manager's devices as items (name, id as data), the one in use current.
void fillDeviceList(QComboBox *list, CAgoraDeviceManager *manager)
{
    // The first device with the manager's current id wins, should an id be listed twice. Callers
    // pass a manager with at least one device.
    const QString current = manager->GetCurDeviceID();
    int currentIndex = -1;
    for (int i = 0; i < manager->GetDeviceCount(); ++i) {
        QString name;
        QString id;
        manager->GetDevice(i, name, id);
        list->addItem(name, id);
        if (currentIndex < 0 && id == current)
            currentIndex = i;
    }
    // With no match the index is still -1, and the first row is shown instead.
    list->setCurrentIndex(qMax(currentIndex, 0));
}

// The text is more than a label: loadSelectCameraResolution() finds the configured mode by
// comparing it exactly, and on_cbResolution_currentIndexChanged() parses the size back out of it.
// The 'g' format drops trailing zeros, so 1280, 720 and 30.0 give "1280x720,30FPS".
QString modeText(int width, int height, double rate)
{
    return QStringLiteral("%1x%2,%3FPS").arg(width).arg(height).arg(QString::number(rate, 'g', 6));
}

} // namespace

KvDeviceSetting::KvDeviceSetting(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::KvDeviceSetting>())
{
    // setupUi() also connects the slots named on_object_signal, so renaming a widget or such a
    // slot loses the connection without a compile error.
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_TranslucentBackground);
    KvOpaqueShape::follow(this);
    new KvFramelessHelper(this, false);

    // Each group makes its pair exclusive: one for the page buttons, one for the mirror answer.
    auto *pages = new QButtonGroup(this);
    pages->addButton(ui->btnCamera);
    pages->addButton(ui->btnAudio);
    auto *mirror = new QButtonGroup(this);
    mirror->addButton(ui->radioYes);
    mirror->addButton(ui->radioNo);
    ui->label->hide();
    ui->widget->hide();

    // The sink copies this format when initMicPage() creates it, so it has to be complete by then.
    // It must also stay one that KvIODevice can measure, or the level remains 0.
    m_format.setSampleRate(8000);
    m_format.setChannelCount(1);
    m_format.setSampleSize(16);
    m_format.setSampleType(QAudioFormat::SignedInt);
    m_format.setByteOrder(QAudioFormat::LittleEndian);
    m_format.setCodec(QStringLiteral("audio/pcm"));
}

KvDeviceSetting::~KvDeviceSetting()
{
    // The input is stopped and deleted while the sink still exists; the sink is a child of this
    // widget and goes only in the base class destructor.
    stopMicTest();
    // Gone while the page is whole: the sound system's input may run the
    // event loop as it goes.
    delete m_audioInput;
}

void KvDeviceSetting::showTestPage(int page)
{
    // Both buttons are enabled first because the previous opening disabled one. The button of the
    // other page is then disabled, which keeps the teacher on the page that was asked for.
    // setChecked() does not emit clicked(), so the page slots below do not run from here.
    ui->btnAudio->setEnabled(true);
    ui->btnCamera->setEnabled(true);
    ui->stackedWidget->setCurrentIndex(page);
    if (page == 0) {
        initCameraPage();
        ui->btnAudio->setEnabled(false);
        ui->btnCamera->setChecked(true);
    } else {
        initMicPage();
        ui->btnCamera->setEnabled(false);
        ui->btnAudio->setChecked(true);
    }
    // Over the class page, not at the screen's corner where a tool window
    // without a place of its own opens; while a window is shared the page is
    // minimised, and the test opens in the middle of its screen. Where the
    // teacher has moved it, it opens there.
    if (!m_placedAt || pos() == *m_placedAt) {
        KvWindowPosition::centreOver(this, parentWidget());
        m_placedAt = pos();
    }
    // A microphone test scheduled above looks at isVisible() when its timer fires, so the page has
    // to be shown before the delay is over.
    show();
}

void KvDeviceSetting::on_btnCamera_clicked(bool checked)
{
    if (checked)
        ui->stackedWidget->setCurrentIndex(0);
}

void KvDeviceSetting::on_btnAudio_clicked(bool checked)
{
    if (checked)
        ui->stackedWidget->setCurrentIndex(1);
}

// Camera page ---------------------------------------------------------------------

void KvDeviceSetting::initCameraPage()
{
    // Filling the lists would otherwise run the index slots, and the one for the modes writes to
    // KvConfig. Blocked until the function ends, opening the page changes no setting.
    const QSignalBlocker cameras(ui->cbCameraList);
    const QSignalBlocker modes(ui->cbResolution);
    ui->cbCameraList->clear();
    if (KvConfig::instance()->getMirrorMode())
        ui->radioYes->setChecked(true);
    else
        ui->radioNo->setChecked(true);

    const int count = m_cameraManager ? m_cameraManager->GetDeviceCount() : 0;
    if (count == 0) {
        ui->cbCameraList->addItem(tr("NULL"));
    } else {
        fillDeviceList(ui->cbCameraList, m_cameraManager);
        loadSelectCameraResolution();
    }
}

QList<QPair<QString, double>> KvDeviceSetting::captureModeItems(const QList<QCameraViewfinderSettings> &settings)
{
    QList<QPair<QString, double>> items;
    for (int i = 0; i < settings.size(); ++i) {
        const QCameraViewfinderSettings &setting = settings.at(i);
        qDebug().nospace() << i << " max rate = " << setting.maximumFrameRate()
                           << " min rate = " << setting.minimumFrameRate() << " resolution " << setting.resolution()
                           << " Format= " << setting.pixelFormat() << ' ' << setting.pixelAspectRatio();
        // Other pixel formats are left out, so a camera without YUYV modes ends up with an empty
        // list.
        if (setting.pixelFormat() != QVideoFrame::Format_YUYV) {
            qDebug() << "skip not yuyv format...";
            continue;
        }
        // Equal rows are not merged: two modes differing only in their minimum rate give the same
        // text twice, and a search by text lands on the first.
        items.append({modeText(setting.resolution().width(), setting.resolution().height(), setting.maximumFrameRate()),
                      setting.maximumFrameRate()});
    }
    return items;
}

void KvDeviceSetting::loadSelectCameraResolution()
{
    ui->cbResolution->clear();
    const QString id = ui->cbCameraList->currentData().toString();
    qDebug().noquote().nospace() << "loadSelectCameraResolution name: " << ui->cbCameraList->currentText()
                                 << " device id: " << id;

    // The system camera behind the engine's id: the last whose name holds it.
    QCameraInfo chosen = QCameraInfo::defaultCamera();
    const QList<QCameraInfo> cameras = QCameraInfo::availableCameras();
    for (const QCameraInfo &camera : cameras) {
        if (camera.deviceName().contains(id))
            chosen = camera;
    }
    // Only the modes are read: no picture is shown.
    const QList<QCameraViewfinderSettings> settings = CameraProbe::supportedSettings(
        chosen, this, QStringLiteral("[KvDeviceSetting]"));
    qDebug().nospace()
        << "[KvDeviceSetting] loadSelectCameraResolution defaultCamera viewfinderResolutions sizes.len = "
        << settings.size();
    for (const auto &item : captureModeItems(settings))
        ui->cbResolution->addItem(item.first, item.second);

    if (cameras.isEmpty())
        return;
    KvConfig *config = KvConfig::instance();
    // Built by the same function as the rows, so that an exact comparison can work.
    const QString configured = modeText(config->getCameraResolution().width(), config->getCameraResolution().height(),
                                        config->getCameraRate());
    qDebug().noquote() << "configValue:" << configured;
    // When the page is being opened, a mode that is not found leaves the first row showing and the
    // configuration as it was.
    const int found = ui->cbResolution->findText(configured, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        ui->cbResolution->setCurrentIndex(found);
}

void KvDeviceSetting::on_cbCameraList_currentIndexChanged(int index)
{
    if (index == -1)
        return;
    // A pick here reloads the mode list; the camera manager is not told of it.
    qDebug().noquote().nospace() << "[KvDeviceSetting] change to device: " << ui->cbCameraList->itemText(index)
                                 << " id: " << ui->cbCameraList->itemData(index).toString();
    loadSelectCameraResolution();
}

void KvDeviceSetting::on_cbResolution_currentIndexChanged(int index)
{
    // Clearing the mode list after a camera switch arrives here as -1.
    if (index == -1)
        return;
    qDebug() << "--on_cbResolution_currentIndexChanged--index:" << index;
    const QString text = ui->cbResolution->itemText(index);
    const int rate = qRound(ui->cbResolution->itemData(index).toDouble());
    qDebug().noquote().nospace() << "currentText: " << text << " frameRate: " << rate;
    // "1280x720,30FPS" is cut at the comma to "1280x720", then at the x to 1280 and 720. value()
    // gives an empty string for a missing part, which toInt() turns into 0.
    const QStringList size = text.split(QLatin1Char(',')).value(0).split(QLatin1Char('x'));
    const QSize resolution(size.value(0).toInt(), size.value(1).toInt());
    KvConfig::instance()->setCameraResolution(resolution);
    KvConfig::instance()->setCameraRate(rate);
    qDebug().noquote().nospace() << "[KvDeviceSetting] change " << text << " resolution " << resolution
                                 << " frameRate: " << rate;
}

// Microphone page -----------------------------------------------------------------

void KvDeviceSetting::initMicPage()
{
    // Without this, filling the list would run the index slot and schedule a test of its own.
    const QSignalBlocker blocker(ui->cbMicList);
    ui->cbMicList->clear();
    // Built on the first visit, so a session that only opens the camera page creates no audio
    // input. The sink and its connection are made once and kept, whereas onStartTestMic() replaces
    // the input for every test.
    if (!m_micTestBuilt) {
        m_micTestBuilt = true;
        m_audioInput = new QAudioInput(QAudioDeviceInfo::defaultInputDevice(), m_format, this);
        m_sink = new KvIODevice(m_format, this);
        connect(m_sink, &KvIODevice::update, this, &KvDeviceSetting::refreshDisplay);
    }

    const int count = m_audioManager ? m_audioManager->GetDeviceCount() : 0;
    if (count == 0) {
        ui->cbMicList->addItem(tr("NULL"));
        ui->label_5->hide();
        showTip("error", tr("please check micphone device!"));
        return;
    }
    ui->label_5->show();
    fillDeviceList(ui->cbMicList, m_audioManager);
    ui->widgetTip->hide();
    scheduleMicTest();
}

void KvDeviceSetting::on_cbMicList_currentIndexChanged(int index)
{
    if (index == -1)
        return;
    ui->widgetTip->hide();
    ui->label_5->show();
    // Silence leaves the meter untouched, so the step reached by the previous microphone would
    // stay on show without this reset.
    ui->labelMic->setProperty("level", QStringLiteral("0"));
    RefreshStyle(ui->labelMic);
    scheduleMicTest();
}

void KvDeviceSetting::scheduleMicTest()
{
    // Picking another microphone does not cancel a waiting start. Two picks within the second run
    // the test twice, both times for the row selected when the timer fires, because
    // onStartTestMic() reads the list only then.
    const int generation = m_micTestGeneration;
    QTimer::singleShot(MicTestDelayMs, this, [this, generation] {
        // A page closed in the meantime wants no test.
        if (generation == m_micTestGeneration && isVisible())
            onStartTestMic();
    });
}

void KvDeviceSetting::onStartTestMic()
{
    const QString current = ui->cbMicList->currentText();
    QAudioDeviceInfo chosen;
    for (const QAudioDeviceInfo &info : QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
        qDebug().noquote().nospace() << "onStartTestMic info: " << info.deviceName() << " curMIC: " << current;
        // The two sides may shorten names differently.
        if (!info.deviceName().isEmpty()
            && (current.contains(info.deviceName()) || info.deviceName().contains(current))) {
            chosen = info;
            break;
        }
    }
    // With no system input matching, the brackets stay empty: the test then
    // runs on a null device, and no level comes.
    qDebug().noquote().nospace() << "start to test device [" << chosen.deviceName() << "]...";
    if (m_audioInput) {
        m_audioInput->stop();
        delete m_audioInput;
    }
    m_audioInput = new QAudioInput(chosen, m_format, this);
    // The sink has to be open before the input starts writing into it, since QIODevice refuses
    // writes while closed. It is used without a check, so initMicPage() must have run.
    m_sink->start();
    m_audioInput->start(m_sink);
}

// The product is cut, not rounded: 0.005 gives 0 and an empty string, 0.45 gives 45 and step "2",
// 0.75 gives 75 and step "3".
QString KvDeviceSetting::meterLevel(double level)
{
    const int value = int(level * 100);
    // Silence says nothing about the microphone: the meter stays as it is.
    if (value < 1 || value > 100)
        return QString();
    if (value <= 9)
        return QStringLiteral("0");
    if (value <= 30)
        return QStringLiteral("1");
    if (value <= 60)
        return QStringLiteral("2");
    return QStringLiteral("3");
}

// Runs once for every block the sink receives. An empty step means the property keeps its last
// value.
void KvDeviceSetting::refreshDisplay()
{
    const double level = m_sink ? m_sink->level() : 0;
    const int value = int(level * 100);
    qDebug().nospace() << "level: " << level << " value: " << value;
    const QString step = meterLevel(level);
    if (!step.isEmpty())
        ui->labelMic->setProperty("level", step);
    RefreshStyle(ui->labelMic);
    // The limit itself does not count: a value of 10 already shows step "1", but the tip needs 11.
    // Later silence does not take the tip away; choosing a microphone or reopening the page does.
    if (value > MicOkValue)
        showTip("ok", tr("micphone device ok!"));
}

void KvDeviceSetting::showTip(const char *state, const QString &text)
{
    ui->widgetTip->show();
    ui->labelTip->setProperty("state", QString::fromLatin1(state));
    // Qt does not restyle a widget when a dynamic property changes, so each setProperty() here is
    // followed by a refresh.
    RefreshStyle(ui->labelTip);
    ui->labelTipContent->setText(text);
}

void KvDeviceSetting::stopMicTest()
{
    // A start scheduled at generation 0 finds 1 after the page was closed and does nothing. The
    // visibility check alone would miss a page closed and reopened within the delay.
    ++m_micTestGeneration;
    if (m_sink)
        m_sink->stop();
    // Stopped, the input lets the microphone go; the next test replaces it.
    if (m_audioInput)
        m_audioInput->stop();
}

bool KvDeviceSetting::isMicrophoneOpen() const
{
    // An idle or suspended input counts as open too. Before the first visit to the microphone page
    // there is no input, and the answer is false.
    return m_audioInput && m_audioInput->state() != QAudio::StoppedState;
}

// Closing -------------------------------------------------------------------------

void KvDeviceSetting::on_btnClose_clicked()
{
    hide();
    // Whatever page was open, the microphone is let go.
    stopMicTest();
    // The radio buttons are loaded by initCameraPage(), so after a microphone test they may not
    // reflect the configuration and must not be written back. The mirror mode is set before the
    // signal, so that its receivers can already read the new value.
    if (ui->stackedWidget->currentIndex() == 0) {
        KvConfig::instance()->setMirrorMode(ui->radioYes->isChecked());
        emit reloadCamera();
    }
    // Also covers the capture modes picked while the page was open.
    KvConfig::instance()->save();
}

void KvDeviceSetting::closeEvent(QCloseEvent *event)
{
    // The page stays for the next opening; a close from outside is the close button.
    event->ignore();
    // A close event reaching the hidden page must not save or emit reloadCamera() a second time.
    if (isVisible())
        on_btnClose_clicked();
}
