#include "video/agoraengineholder.h"
#include "video/cagoraaudinputmanager.h"
#include "video/cagoracameramanager.h"
#include "video/kvaudiomenu.h"
#include "video/kvcameramenu.h"
#include "video/kvcamerapreview.h"
#include "video/kvdevicesetting.h"
#include "video/kviodevice.h"

#include "core/kvconfig.h"
#include "platform/rtc/rtcdevicelister.h"

#include "../classroom/loglines.h"
#include "picturecheck.h"
#include "testsoundserver.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <memory>

using WidgetLookup::child;

namespace {

constexpr int kWait = 10000;

// A steady tone at `amplitude` of full scale, 8 kHz mono 16 bits.
QByteArray tone(int milliseconds, double amplitude)
{
    const int count = 8 * milliseconds;
    QByteArray pcm(count * 2, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        const double value = amplitude * 32767.0 * std::sin(2.0 * M_PI * 440.0 * i / 8000.0);
        qToLittleEndian<qint16>(qint16(std::lround(value)), pcm.data() + 2 * i);
    }
    return pcm;
}

// Plays PCM on the default output, as a person speaking into the microphone would.
class Player
{
public:
    explicit Player(const QByteArray &pcm)
    {
        QAudioFormat format;
        format.setSampleRate(8000);
        format.setChannelCount(1);
        format.setSampleSize(16);
        format.setSampleType(QAudioFormat::SignedInt);
        format.setByteOrder(QAudioFormat::LittleEndian);
        format.setCodec(QStringLiteral("audio/pcm"));
        m_buffer.setData(pcm);
        m_buffer.open(QIODevice::ReadOnly);
        m_output = std::make_unique<QAudioOutput>(QAudioDeviceInfo::defaultOutputDevice(), format);
        m_output->start(&m_buffer);
    }
    ~Player() { m_output->stop(); }

private:
    QBuffer m_buffer;
    std::unique_ptr<QAudioOutput> m_output;
};

QString stored(const QString &key)
{
    return QSettings(KvConfig::filePath(), QSettings::IniFormat).value(key).toString();
}

} // namespace

class TestDeviceSetting : public QObject
{
    Q_OBJECT

private:
    TestSoundServer m_sound;
    std::unique_ptr<QWidget> m_window;
    KvCameraMenu *m_cameras = nullptr;
    KvAudioMenu *m_microphones = nullptr;
    KvDeviceSetting *m_page = nullptr;

    QString meter() const { return child<QLabel>(m_page, "labelMic")->property("level").toString(); }
    QString tipText() const { return child<QLabel>(m_page, "labelTipContent")->text(); }
    bool tipShown() const { return child<QWidget>(m_page, "widgetTip")->isVisible(); }
    KvCameraPreview *preview() const { return child<KvCameraPreview>(m_page, "widgetPreview"); }

    QImage grabPage() const
    {
        QCoreApplication::processEvents();
        return m_page->screen()->grabWindow(m_page->winId()).toImage();
    }

    void saveShot(const QString &name) const
    {
        const QString folder = TestSupport::outputFolder() + QStringLiteral("/video");
        QDir().mkpath(folder);
        QVERIFY(grabPage().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    void close() { QTest::mouseClick(child<QPushButton>(m_page, "btnClose"), Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        // The test camera stands in for a camera this machine does not have;
        // the sound server's monitor is the microphone.
        qputenv("ORBEL_RTC_VIRTUAL_DEVICES", "1");
        QVERIFY2(m_sound.start(), qPrintable(m_sound.errorString()));
        QVERIFY(AgoraEngineHolder::instance(AgoraEngineHolder::appId()));
        QVERIFY(AgoraEngineHolder::getEngine());

        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_cameras = new KvCameraMenu(m_window.get());
        m_microphones = new KvAudioMenu(m_window.get());
        m_cameras->initDafaultCamera();
        m_microphones->initDafaultMic();
        m_page = new KvDeviceSetting(m_window.get());
        m_page->setCameraManager(m_cameras->getDeviceManager());
        m_page->setAudioManager(m_microphones->getDeviceManager());
        QVERIFY(m_page->isHidden());
    }

    void cleanupTestCase()
    {
        m_window.reset();
    }

    void cameraPageShowsTheMovingPicture()
    {
        QSignalSpy reloads(m_page, &KvDeviceSetting::reloadCamera);
        KvConfig::instance()->setMirrorMode(true);
        for (int opening = 1; opening <= 2; ++opening) {
            m_page->showTestPage(0);
            QVERIFY(QTest::qWaitForWindowExposed(m_page));
            QCOMPARE(child<QStackedWidget>(m_page, "stackedWidget")->currentIndex(), 0);
            QVERIFY(!child<QPushButton>(m_page, "btnAudio")->isEnabled());
            QVERIFY(child<QPushButton>(m_page, "btnCamera")->isChecked());
            auto *cameras = child<QComboBox>(m_page, "cbCameraList");
            QVERIFY(cameras->findData(rtc::RtcDeviceLister::VirtualCameraId) >= 0);
            QCOMPARE(cameras->currentData().toString(), m_cameras->getCurDeviceID());
            QCOMPARE(child<QRadioButton>(m_page, "radioYes")->isChecked(), opening == 1);

            // A picture that moves.
            const QRect area(preview()->mapTo(m_page, QPoint(0, 0)), preview()->size());
            QImage first;
            QVERIFY(QTest::qWaitFor([&] {
                first = grabPage();
                return PictureCheck::distinctColours(first, area.adjusted(4, 4, -4, -4)) > 6;
            }, kWait));
            QVERIFY(QTest::qWaitFor([&] { return grabPage().copy(area) != first.copy(area); }, kWait));
            if (opening == 1) {
                saveShot(QStringLiteral("device-test-camera"));
                child<QRadioButton>(m_page, "radioNo")->click();
            }
            close();
            QVERIFY(m_page->isHidden());
            QVERIFY(!preview()->isRunning());
            QCOMPARE(reloads.size(), opening);
        }
        QCOMPARE(stored(QStringLiteral("camera/mirro_mode")), QStringLiteral("false"));
        KvConfig::instance()->setMirrorMode(true);
    }

    void systemCloseOnlyHides()
    {
        m_page->showTestPage(0);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        QPointer<KvDeviceSetting> page(m_page);
        m_page->close();
        QVERIFY(page);
        QVERIFY(m_page->isHidden());
        QVERIFY(!preview()->isRunning());
    }

    void pageOpensOverItsWindow()
    {
        m_window->move(120, 90);
        QTest::qWait(50);
        m_page->showTestPage(1);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        QVERIFY((m_page->frameGeometry().center() - m_window->frameGeometry().center()).manhattanLength() <= 2);
        close();
    }

    void microphoneLevelFollowsTheSound()
    {
        // The sound server's monitor, as the engine lists it.
        CAgoraAudInputManager *microphones = m_microphones->getDeviceManager();
        QStringList listed;
        for (int i = 0; i < microphones->GetDeviceCount(); ++i) {
            QString name, id;
            microphones->GetDevice(i, name, id);
            listed << id;
        }
        QVERIFY2(microphones->SetCurDevice(TestSoundServer::monitorSource()), qPrintable(listed.join(", ")));

        for (int opening = 1; opening <= 2; ++opening) {
            m_page->showTestPage(1);
            QVERIFY(QTest::qWaitForWindowExposed(m_page));
            QCOMPARE(child<QComboBox>(m_page, "cbMicList")->currentText(), TestSoundServer::monitorSource());
            QVERIFY(!child<QPushButton>(m_page, "btnCamera")->isEnabled());
            QVERIFY(!tipShown());
            QTRY_VERIFY_WITH_TIMEOUT(m_page->isMicrophoneOpen(), kWait);

            {
                Player loud(tone(4000, 0.9));
                QTRY_COMPARE_WITH_TIMEOUT(meter(), QStringLiteral("3"), kWait);
                QTRY_VERIFY_WITH_TIMEOUT(tipShown(), kWait);
                QCOMPARE(tipText(), QStringLiteral("micphone device ok!"));
                if (opening == 1)
                    saveShot(QStringLiteral("device-test-microphone"));
            }
            // Quiet again: the meter falls.
            QTRY_COMPARE_WITH_TIMEOUT(meter(), QStringLiteral("0"), kWait);

            close();
            QVERIFY(!m_page->isMicrophoneOpen());
            QVERIFY(!m_page->levelSink()->isOpen());
        }
    }

    void aTestThatIsStillPendingIsDropped()
    {
        m_page->showTestPage(1);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        close();
        QTest::qWait(1500);
        QVERIFY(!m_page->isMicrophoneOpen());
    }

    void withoutMicrophonesThePageSaysSo()
    {
        CAgoraAudInputManager empty;   // never created: lists nothing
        m_page->setAudioManager(&empty);
        m_page->showTestPage(1);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        QCOMPARE(child<QComboBox>(m_page, "cbMicList")->currentText(), QStringLiteral("NULL"));
        QVERIFY(tipShown());
        QCOMPARE(tipText(), QStringLiteral("please check micphone device!"));
        QCOMPARE(child<QLabel>(m_page, "labelTip")->property("state").toString(), QStringLiteral("error"));
        QTest::qWait(1200);
        QVERIFY(!m_page->isMicrophoneOpen());
        close();
        m_page->setAudioManager(m_microphones->getDeviceManager());
    }

    void speakerTestPlaysOrSaysWhyNot()
    {
        m_page->showTestPage(1);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        QTRY_VERIFY_WITH_TIMEOUT(m_page->isMicrophoneOpen(), kWait);
        auto *speaker = child<QPushButton>(m_page, "btnSpeaker");
        LogLines log;

        // Played on the speaker, heard by the microphone.
        QTest::mouseClick(speaker, Qt::LeftButton);
        QVERIFY(!speaker->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(meter() == QStringLiteral("3") || meter() == QStringLiteral("2"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(speaker->isEnabled(), kWait);
        QCOMPARE(log.count(QStringLiteral("[KvSpeakerTest] the test sound was played")), 1);
        QCOMPARE(tipText(), QStringLiteral("micphone device ok!"));

        // Nothing to play on: the page says so, the log says why.
        QVERIFY(m_sound.removeSink());
        QTest::mouseClick(speaker, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(tipText(), QStringLiteral("please check speaker device!"), kWait);
        QCOMPARE(child<QLabel>(m_page, "labelTip")->property("state").toString(), QStringLiteral("error"));
        QVERIFY(speaker->isEnabled());
        QCOMPARE(log.count(QStringLiteral("[KvSpeakerTest] the speaker test cannot play:")), 1);
        close();
        QVERIFY(m_sound.restoreSink());
    }
};

QTEST_MAIN(TestDeviceSetting)
#include "tst_devicesetting.moc"
