/*
 * Tests the page on which a teacher tries out camera and microphone: its device lists, the delayed
 * start of a microphone test, and the meter and tip that follow the sound. Many tests share one
 * page, opened by showTestPage() with 0 for the camera and 1 for the microphone, so each of them
 * has to leave it hidden and put back what it changed. Sound played on the test sound server's
 * output comes back through the server's monitor, which serves as the microphone. Where the order
 * or naming of devices matters, a test builds a page of its own on a recording engine.
 */
#include "video/agoraengineholder.h"
#include "video/cagoraaudinputmanager.h"
#include "video/cagoracameramanager.h"
#include "video/kvaudiomenu.h"
#include "video/kvcameramenu.h"
#include "video/kvdevicesetting.h"
#include "video/kviodevice.h"

#include "core/kvconfig.h"
#include "platform/rtc/recordingrtcengine.h"
#include "platform/rtc/rtcdevicelister.h"

#include "expectnothing.h"
#include "testsoundserver.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include "loglines.h"

#include <QAudioDeviceInfo>
#include <QAudioInput>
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

#include <utility>
#include <QtEndian>

#include <cmath>
#include <memory>

using WidgetLookup::child;

namespace {

// The longest wait in milliseconds for things that depend on running audio. The waits end as soon
// as their condition holds, so the long limit costs time only when a test fails.
constexpr int kWait = 10000;

// A steady tone at `amplitude` of full scale, 8 kHz mono 16 bits.
QByteArray tone(int milliseconds, double amplitude)
{
    // At 8000 samples a second there are 8 per millisecond, of 2 bytes each: tone(4000, 0.9) gives
    // 32000 samples in 64000 bytes with a peak near 29490. The amplitude must not exceed 1, or the
    // value would no longer fit 16 bits.
    const int count = 8 * milliseconds;
    QByteArray pcm(count * 2, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        const double value = amplitude * 32767.0 * std::sin(2.0 * M_PI * 440.0 * i / 8000.0);
        // Writes a fixed byte order whatever the machine's own, to match the little-endian format
        // that Player asks for.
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
        // The output pulls its data from the buffer, so the buffer is filled and open before
        // start(). It keeps the bytes itself, and the caller may pass a temporary.
        m_buffer.setData(pcm);
        m_buffer.open(QIODevice::ReadOnly);
        m_output = std::make_unique<QAudioOutput>(QAudioDeviceInfo::defaultOutputDevice(), format);
        m_output->start(&m_buffer);
    }
    // Leaving the scope of a Player is how a test makes it quiet again.
    ~Player() { m_output->stop(); }

private:
    // Declared before m_output, and members are destroyed in reverse order, so the output goes
    // before the buffer it reads from.
    QBuffer m_buffer;
    std::unique_ptr<QAudioOutput> m_output;
};

QString stored(const QString &key)
{
    return QSettings(KvConfig::filePath(), QSettings::IniFormat).value(key).toString();
}

// 100 ms of the test format whose loudest sample makes the page's value
// (level x 100, truncated) `value`.
QByteArray blockOfValue(int value)
{
    // 1600 bytes are 800 samples, all zero but the one at byte 800. Its peak is rounded up so that
    // truncation does not lose a step: for 10, 3276.7 becomes 3277, which is 10.0009 percent of
    // 32767 and truncates to 10, whereas 3276 would give 9.
    QByteArray pcm(1600, '\0');
    const auto peak = qint16(std::ceil(value * 32767 / 100.0));
    qToLittleEndian<qint16>(peak, pcm.data() + 800);
    return pcm;
}

} // namespace

class TestDeviceSetting : public QObject
{
    Q_OBJECT

private:
    TestSoundServer m_sound;
    // Parent of both menus and of the page, which are therefore held as plain pointers and never
    // deleted by hand. They are valid from initTestCase() until the window is reset.
    std::unique_ptr<QWidget> m_window;
    KvCameraMenu *m_cameras = nullptr;
    KvAudioMenu *m_microphones = nullptr;
    KvDeviceSetting *m_page = nullptr;

    // The step is read from a property of the label and compared as text, "0" to "3" in these
    // tests.
    QString meter() const { return child<QLabel>(m_page, "labelMic")->property("level").toString(); }
    QString tipText() const { return child<QLabel>(m_page, "labelTipContent")->text(); }
    bool tipShown() const { return child<QWidget>(m_page, "widgetTip")->isVisible(); }

    QImage grabPage() const
    {
        // Handles waiting paint events first, so that the picture does not show an earlier state.
        // It is taken from the screen and not rendered from the widget, so a window lying over the
        // page would be in it as well.
        QCoreApplication::processEvents();
        // Compared by their pixels: the X server may hand the same picture
        // over with or without an alpha channel.
        return m_page->screen()->grabWindow(m_page->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A failing QVERIFY in a helper returns only from the helper: the test is marked as failed,
    // but its own remaining lines still run.
    void saveShot(const QString &name) const
    {
        const QString folder = TestSupport::outputFolder() + QStringLiteral("/video");
        QDir().mkpath(folder);
        QVERIFY(grabPage().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Closes by the page's own button, as the user does. Without an argument the shared page is
    // meant; a test with its own page has to pass it.
    void close(KvDeviceSetting *page = nullptr)
    {
        QTest::mouseClick(child<QPushButton>(page ? page : m_page, "btnClose"), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // The test camera stands in for a camera this machine does not have;
        // the sound server's monitor is the microphone.
        qputenv("ORBEL_RTC_VIRTUAL_DEVICES", "1");
        // The sound server is running and the variable is set before the engine is first asked
        // for, so both kinds of device are there when it looks for them.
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
        // The page works on the menus' own managers, so the device it marks as current is the one
        // the menus use.
        m_page->setCameraManager(m_cameras->getDeviceManager());
        m_page->setAudioManager(m_microphones->getDeviceManager());
        QVERIFY(m_page->isHidden());
    }

    // Deletes the page and the menus along with the window while the application and the sound
    // server are still there.
    void cleanupTestCase() { m_window.reset(); }

    void cameraPageListsTheCamerasWithoutAPicture()
    {
        QSignalSpy reloads(m_page, &KvDeviceSetting::reloadCamera);
        KvConfig *config = KvConfig::instance();
        config->setMirrorMode(true);
        config->setCameraResolution(QSize(1280, 720));
        config->setCameraRate(30);
        config->save();
        for (int opening = 1; opening <= 2; ++opening) {
            m_page->showTestPage(0);
            QVERIFY(QTest::qWaitForWindowExposed(m_page));
            QCOMPARE(m_page->size(), QSize(400, 300));
            QCOMPARE(child<QStackedWidget>(m_page, "stackedWidget")->currentIndex(), 0);
            QVERIFY(!child<QPushButton>(m_page, "btnAudio")->isEnabled());
            QVERIFY(child<QPushButton>(m_page, "btnCamera")->isChecked());
            auto *cameras = child<QComboBox>(m_page, "cbCameraList");
            QVERIFY(cameras->findData(rtc::RtcDeviceLister::VirtualCameraId) >= 0);
            QCOMPARE(cameras->currentData().toString(), m_cameras->getCurDeviceID());
            // Mirror mode starts as true and the first round clicks "no", so the second round
            // finds radioYes unchecked. That shows the page reading back what the first round
            // saved.
            QCOMPARE(child<QRadioButton>(m_page, "radioYes")->isChecked(), opening == 1);

            // Nothing on the page moves: no picture is shown. Looked at once
            // the page has settled on the screen (it is not raised over
            // the window it belongs to).
            QImage first;
            // Each try stores the new picture in first and compares it with the one it replaces,
            // so the wait ends at two equal pictures in a row. The first try compares with an
            // empty image and cannot succeed.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const QImage now = grabPage();
                    return std::exchange(first, now) == now;
                },
                5000));
            // Gives a running camera picture time to change some pixels before the page is
            // compared again.
            TestSupport::expectNothingFor(600);
            QCOMPARE(grabPage(), first);
            if (opening == 1) {
                saveShot(QStringLiteral("device-test-camera"));
                child<QRadioButton>(m_page, "radioNo")->click();
            }
            close();
            QVERIFY(m_page->isHidden());
            // One reload for each closing, also for the second, in which nothing was changed.
            QCOMPARE(reloads.size(), opening);
        }
        // Opened and closed untouched the second time: the choices stay.
        QCOMPARE(stored(QStringLiteral("camera/mirro_mode")), QStringLiteral("false"));
        QCOMPARE(config->getCameraResolution(), QSize(1280, 720));
        QCOMPARE(config->getCameraRate(), 30);
        // Undoes the settings made at the top, so the next tests do not inherit a capture mode of
        // 1280 x 720 at 30.
        config->setMirrorMode(true);
        config->setCameraResolution(QSize(0, 0));
        config->setCameraRate(-1);
        config->save();
    }

    // Listing the capture modes is the page's own work, logged as its own:
    // the class's media control does none of it.
    void listingTheModesLogsThePagesLines()
    {
        QStringList lines;
        {
            // Only what is logged between here and the end of the block is looked at, so the lines
            // of closing the page stay out. The list is declared outside to outlive the log.
            const LogLines log;
            m_page->showTestPage(0);
            lines = log.lines();
        }
        close();
        QCOMPARE(lines.filter(QStringLiteral("sizes.len")).size(), 1);
        QVERIFY(
            lines.filter(QStringLiteral("sizes.len"))
                .first()
                .startsWith(QStringLiteral(
                    "[KvDeviceSetting] loadSelectCameraResolution defaultCamera viewfinderResolutions sizes.len = ")));
        QVERIFY2(lines.filter(QStringLiteral("[AgoraManager]")).isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    }

    void systemCloseOnlyHides()
    {
        m_page->showTestPage(0);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        // Becomes null if close() deletes the page, which a look at isHidden() alone could not
        // tell. The later tests go on using the same page.
        QPointer<KvDeviceSetting> page(m_page);
        m_page->close();
        QVERIFY(page);
        QVERIFY(m_page->isHidden());
    }

    // The page opens where it is: moved (as a drag moves it), it opens there
    // again wherever the main window stands now.
    void pageKeepsItsPlace()
    {
        m_page->showTestPage(1);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        m_page->move(37, 41);
        // The window system carries out a move in its own time, so the position is waited for and
        // not compared at once.
        QTRY_COMPARE(m_page->pos(), QPoint(37, 41));
        close();
        // The window moves while the page is hidden. A page placed anew by its window would open
        // somewhere other than 37, 41.
        m_window->move(120, 90);
        QTRY_COMPARE(m_window->frameGeometry().topLeft(), QPoint(120, 90));
        for (int page : {1, 0}) {
            m_page->showTestPage(page);
            QVERIFY(QTest::qWaitForWindowExposed(m_page));
            QCOMPARE(m_page->pos(), QPoint(37, 41));
            close();
        }
    }

    // The lists make the first device with the id in use current.
    void listsMarkTheFirstDeviceInUse_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("cameras") << 0;
        QTest::newRow("microphones") << 1;
    }
    // The id in use occurs at index 1 and 2, with another device before them. Index 0 would mean
    // that no match was made and index 2 that the last one won. As the two share their id, only
    // the name tells them apart.
    void listsMarkTheFirstDeviceInUse()
    {
        QFETCH(int, page);
        const bool cameras = page == 0;
        rtc::RecordingRtcEngine engine;
        engine.setDevices(cameras,
                          {{QStringLiteral("other"), QStringLiteral("Other")},
                           {QStringLiteral("same"), QStringLiteral("First")},
                           {QStringLiteral("same"), QStringLiteral("Second")}});
        engine.setCurrentDevice(cameras, "same");
        CAgoraCameraManager cameraManager;
        CAgoraAudInputManager audioManager;
        // Only the manager of the page under test gets the engine; the other one is left without
        // devices.
        QVERIFY(cameras ? cameraManager.Create(&engine) : audioManager.Create(&engine));
        // Declared after the managers and the engine, so it is destroyed before the objects it
        // points to.
        KvDeviceSetting testPage(m_window.get());
        testPage.setCameraManager(&cameraManager);
        testPage.setAudioManager(&audioManager);
        testPage.showTestPage(page);
        auto *list = child<QComboBox>(&testPage, cameras ? "cbCameraList" : "cbMicList");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentIndex(), 1);
        QCOMPARE(list->currentText(), QStringLiteral("First"));
        close(&testPage);
    }

    // The microphone's input is made on the system's default input the
    // first time the microphone page fills, before any test starts.
    void firstFillMakesTheInput()
    {
        CAgoraAudInputManager empty; // never created: lists nothing
        KvDeviceSetting testPage(m_window.get());
        testPage.setAudioManager(&empty);
        // The input is searched for among the page's children, so the test also shows that the
        // page is its parent. It has to be made even though this manager lists no microphone.
        QVERIFY(testPage.findChildren<QAudioInput *>().isEmpty());
        testPage.showTestPage(1);
        const QList<QAudioInput *> inputs = testPage.findChildren<QAudioInput *>();
        QCOMPARE(inputs.size(), 1);
        const QAudioFormat format = inputs.first()->format();
        QCOMPARE(format.sampleRate(), 8000);
        QCOMPARE(format.channelCount(), 1);
        QCOMPARE(format.sampleSize(), 16);
        QCOMPARE(format.sampleType(), QAudioFormat::SignedInt);
        QCOMPARE(format.codec(), QStringLiteral("audio/pcm"));
        // Made but not yet capturing: opening the input is left to the delayed test.
        QCOMPARE(inputs.first()->state(), QAudio::StoppedState);
        QVERIFY(!testPage.isMicrophoneOpen());
        close(&testPage);
        testPage.showTestPage(1);
        // The lists hold pointers, so equality means that the second opening uses the same input
        // and makes no new one.
        QCOMPARE(testPage.findChildren<QAudioInput *>(), inputs);
        close(&testPage);
    }

    void microphoneLevelFollowsTheSound()
    {
        // The sound server's monitor, as the engine lists it.
        CAgoraAudInputManager *microphones = m_microphones->getDeviceManager();
        // Used only in the message below, to show which ids the engine did list when the monitor
        // is not among them.
        QStringList listed;
        for (int i = 0; i < microphones->GetDeviceCount(); ++i) {
            QString name, id;
            microphones->GetDevice(i, name, id);
            listed << id;
        }
        QVERIFY2(microphones->SetCurDevice(TestSoundServer::monitorSource()), qPrintable(listed.join(", ")));

        // The second round shows that a microphone that was closed can be opened and measured
        // again, with the tip hidden at first.
        for (int opening = 1; opening <= 2; ++opening) {
            m_page->showTestPage(1);
            QVERIFY(QTest::qWaitForWindowExposed(m_page));
            QCOMPARE(child<QComboBox>(m_page, "cbMicList")->currentText(), TestSoundServer::monitorSource());
            QVERIFY(!child<QPushButton>(m_page, "btnCamera")->isEnabled());
            QVERIFY(!tipShown());
            QTRY_VERIFY_WITH_TIMEOUT(m_page->isMicrophoneOpen(), kWait);
            // The page tests the microphone only: nothing here plays a sound.
            QCOMPARE(m_page->findChildren<QPushButton *>().size(), 3);

            {
                // At 0.9 of full scale the value is about 90, well above the 60 where the highest
                // step begins, so some loss on the way through the sound server does no harm.
                Player loud(tone(4000, 0.9));
                QTRY_COMPARE_WITH_TIMEOUT(meter(), QStringLiteral("3"), kWait);
                QTRY_VERIFY_WITH_TIMEOUT(tipShown(), kWait);
                QCOMPARE(tipText(), QStringLiteral("micphone device ok!"));
                if (opening == 1)
                    saveShot(QStringLiteral("device-test-microphone"));
            }
            // Quiet again: silent blocks keep coming, and the meter keeps its step.
            QSignalSpy blocks(m_page->levelSink(), &KvIODevice::update);
            // A level of 0 shows that the last block was silent, and the signals show that blocks
            // still arrive. Without counting them, a capture that had stopped would pass for one
            // that is merely quiet.
            QTRY_VERIFY_WITH_TIMEOUT(m_page->levelSink()->level() == 0 && blocks.size() > 5, kWait);
            // Counts afresh, so that the next blocks all come after the level has dropped to 0.
            blocks.clear();
            QTRY_VERIFY_WITH_TIMEOUT(blocks.size() > 5, kWait);
            QCOMPARE(m_page->levelSink()->level(), 0.0);
            QCOMPARE(meter(), QStringLiteral("3"));

            close();
            QVERIFY(!m_page->isMicrophoneOpen());
            QVERIFY(!m_page->levelSink()->isOpen());
        }
    }

    // Each change of the list starts a test a second later, also when the
    // next change comes before it.
    void twoMicrophoneChangesWithinASecondStartTwoTests()
    {
        rtc::RecordingRtcEngine engine;
        engine.setDevices(
            false,
            {{QStringLiteral("one"), QStringLiteral("First")}, {QStringLiteral("two"), QStringLiteral("Second")}});
        engine.setCurrentDevice(false, "one");
        CAgoraAudInputManager microphones;
        QVERIFY(microphones.Create(&engine));
        KvDeviceSetting testPage(m_window.get());
        testPage.setAudioManager(&microphones);
        const LogLines log;
        const QString started = QStringLiteral("start to test device [");
        testPage.showTestPage(1);
        QVERIFY(QTest::qWaitForWindowExposed(&testPage));
        // Opening the page starts one test by itself. Waiting for it here fixes the number the
        // changes below add to.
        QTRY_COMPARE_WITH_TIMEOUT(log.count(started), 1, kWait);

        auto *list = child<QComboBox>(&testPage, "cbMicList");
        // Both changes come without a return to the event loop, well within the delay. One timer
        // started over would give 1 + 1 = 2 starts; a start for each change gives 1 + 2 = 3.
        list->setCurrentIndex(1);
        list->setCurrentIndex(0);
        QTRY_COMPARE_WITH_TIMEOUT(log.count(started), 3, kWait);
        TestSupport::expectNothingFor(1200); // past the delay once more
        QCOMPARE(log.count(started), 3);
        close(&testPage);
    }

    // The line that starts a test names the system input it listens to
    // between its brackets, and nothing when no input matches the microphone.
    void testStartNamesItsInput()
    {
        const QString started = QStringLiteral("start to test device");
        const QString monitor = TestSoundServer::monitorSource();
        QVERIFY(m_microphones->getDeviceManager()->SetCurDevice(monitor));
        {
            const LogLines log;
            m_page->showTestPage(1);
            QVERIFY(QTest::qWaitForWindowExposed(m_page));
            QTRY_COMPARE_WITH_TIMEOUT(log.count(started), 1, kWait);
            // The name between the brackets equals the monitor's id here, so the line is compared
            // in full.
            QCOMPARE(log.lines(started).first(), QStringLiteral("start to test device [%1]...").arg(monitor));
            close();
        }

        // The second half uses a microphone that the engine lists but that matches no input of the
        // system. The test is still announced, with nothing between the brackets.
        rtc::RecordingRtcEngine engine;
        engine.setDevices(false, {{QStringLiteral("nowhere"), QStringLiteral("No Such Microphone")}});
        engine.setCurrentDevice(false, "nowhere");
        CAgoraAudInputManager microphones;
        QVERIFY(microphones.Create(&engine));
        KvDeviceSetting testPage(m_window.get());
        testPage.setAudioManager(&microphones);
        const LogLines log;
        testPage.showTestPage(1);
        QVERIFY(QTest::qWaitForWindowExposed(&testPage));
        QTRY_COMPARE_WITH_TIMEOUT(log.count(started), 1, kWait);
        QCOMPARE(log.lines(started).first(), QStringLiteral("start to test device []..."));
        // That line says it all: nothing of the page's own warns about it.
        const QStringList warnings = log.lines(QtWarningMsg).filter(QStringLiteral("[KvDeviceSetting]"));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        close(&testPage);
    }

    void aTestThatIsStillPendingIsDropped()
    {
        m_page->showTestPage(1);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        // Closes before the delay is over. If the pending start were not dropped, it would open
        // the microphone on a hidden page within the wait that follows.
        close();
        TestSupport::expectNothingFor(1200); // past the microphone test's delay
        QVERIFY(!m_page->isMicrophoneOpen());
    }

    void withoutMicrophonesThePageSaysSo()
    {
        CAgoraAudInputManager empty; // never created: lists nothing
        m_page->setAudioManager(&empty);
        m_page->showTestPage(1);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        QCOMPARE(child<QComboBox>(m_page, "cbMicList")->currentText(), QStringLiteral("NULL"));
        // The tip shows at once here, with no sound measured, since there is nothing to test.
        QVERIFY(tipShown());
        QCOMPARE(tipText(), QStringLiteral("please check micphone device!"));
        QCOMPARE(child<QLabel>(m_page, "labelTip")->property("state").toString(), QStringLiteral("error"));
        TestSupport::expectNothingFor(1200); // past the microphone test's delay
        QVERIFY(!m_page->isMicrophoneOpen());
        close();
        // The shared page gets its usual manager back before the local one goes out of scope, as
        // it would otherwise point to a destroyed object.
        m_page->setAudioManager(m_microphones->getDeviceManager());
    }

    // Each block the microphone hands over moves the meter by its loudest
    // sample; a silent block leaves it as it is; the tip comes above 10.
    // clang-format off
    void meterFollowsEachBlock_data()
    {
        // A row gives the blocks in order and what the page shows after the last one. The rows put
        // the steps at 0 below 10, 1 from 10 to 30, 2 from 31 to 60 and 3 above that. The tip has
        // its own limit, so a value of 10 already moves the meter but brings no tip.
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("tip");
        QTest::newRow("1") << QList<int>{1} << QStringLiteral("0") << false;
        QTest::newRow("9") << QList<int>{9} << QStringLiteral("0") << false;
        QTest::newRow("10") << QList<int>{10} << QStringLiteral("1") << false;
        QTest::newRow("11") << QList<int>{11} << QStringLiteral("1") << true;
        QTest::newRow("30") << QList<int>{30} << QStringLiteral("1") << true;
        QTest::newRow("31") << QList<int>{31} << QStringLiteral("2") << true;
        QTest::newRow("60") << QList<int>{60} << QStringLiteral("2") << true;
        QTest::newRow("61") << QList<int>{61} << QStringLiteral("3") << true;
        QTest::newRow("100") << QList<int>{100} << QStringLiteral("3") << true;
        QTest::newRow("silence after a loud block") << QList<int>{70, 0, 0} << QStringLiteral("3") << true;
        QTest::newRow("silence after a soft block") << QList<int>{5, 0} << QStringLiteral("0") << false;
        // 70 sets step 3 and brings the tip, 0 changes nothing, and 5 takes the meter back to 0.
        // The tip stays, because once shown it is not withdrawn by a softer block.
        QTest::newRow("soft after silence") << QList<int>{70, 0, 5} << QStringLiteral("0") << true;
    }
    // clang-format on
    void meterFollowsEachBlock()
    {
        QFETCH(QList<int>, values);
        QFETCH(QString, step);
        QFETCH(bool, tip);
        m_page->showTestPage(1);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        QTRY_VERIFY_WITH_TIMEOUT(m_page->isMicrophoneOpen(), kWait);
        // The rows share one page, so this also shows that a tip from the row before is gone after
        // reopening.
        QVERIFY(!tipShown());
        // The silent capture goes on meanwhile: it must not move the meter either.
        KvIODevice *sink = m_page->levelSink();
        for (int value : values) {
            // Writes to the sink directly, with no return to the event loop before the checks, so
            // a block of the real capture cannot come in between and replace the level.
            sink->write(blockOfValue(value));
            // Truncates just as blockOfValue() allows for, so the number put in comes out
            // unchanged.
            QCOMPARE(int(sink->level() * 100), value);
        }
        QCOMPARE(meter(), step);
        QCOMPARE(tipShown(), tip);
        if (tip) {
            QCOMPARE(tipText(), QStringLiteral("micphone device ok!"));
            QCOMPARE(child<QLabel>(m_page, "labelTip")->property("state").toString(), QStringLiteral("ok"));
        }
        close();
    }
};

// Runs the slots in the order they are declared on a single test object, which is why the window,
// the page and the sound server can be shared.
QTEST_MAIN(TestDeviceSetting)
#include "tst_devicesetting.moc"
