/*
 * Checks the way from raw sound samples to the step of the level meter, and how camera modes
 * become list entries. Helpers pack numbers into bytes of a given format, a KvIODevice takes them
 * through write(), and its level() must be the block's peak as a share of full scale, from 0 to 1.
 * KvDeviceSetting::meterLevel() turns such a level into a step from "0" to "3", or into an empty
 * string for silence. A sink has to be started before it is written to.
 */
#include "video/kvdevicesetting.h"
#include "video/kviodevice.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <cmath>

#include <cstring>
#include <limits>

namespace {

QAudioFormat formatOf(int bits, QAudioFormat::SampleType type, int channels = 1,
                      QAudioFormat::Endian endian = QAudioFormat::LittleEndian)
{
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(channels);
    format.setSampleSize(bits);
    format.setSampleType(type);
    format.setByteOrder(endian);
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

// The page's test format: 8 kHz, mono, signed 16 bits, little endian.
QAudioFormat testFormat()
{
    return formatOf(16, QAudioFormat::SignedInt);
}

// Callers name T themselves: plain literals would be taken as int and fill four bytes each. The
// byte order is written out explicitly, so the result is the same on any machine: 16384 is 0x4000
// and gives 00 40, or 40 00 in big endian.
template<typename T>
QByteArray samples(std::initializer_list<T> values, bool bigEndian = false)
{
    QByteArray bytes;
    for (T value : values) {
        char raw[sizeof(T)];
        if (bigEndian)
            qToBigEndian<T>(value, raw);
        else
            qToLittleEndian<T>(value, raw);
        // The length is passed because sample bytes may be zero and `raw` has no terminator.
        bytes.append(raw, sizeof(T));
    }
    return bytes;
}

// Copies the bit pattern, not the value, into an integer so that samples() can order its bytes; a
// plain conversion would cut -0.5 to 0. As bits, -0.5f is 0xBF000000 and is stored as 00 00 00 BF.
QByteArray floats(std::initializer_list<float> values)
{
    QByteArray bytes;
    for (float value : values) {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        bytes.append(samples<quint32>({bits}));
    }
    return bytes;
}

// Gives the level after one write, or -1 when the sink did not take the whole block or did not
// emit update() exactly once. No expected level is negative, so -1 fails the row. Blocks of an
// unknown format or with a partial frame must pass this check as well.
double levelOf(const QAudioFormat &format, const QByteArray &block)
{
    KvIODevice sink(format, nullptr);
    sink.start();
    QSignalSpy updates(&sink, &KvIODevice::update);
    const qint64 written = sink.write(block);
    if (written != block.size() || updates.size() != 1)
        return -1;
    return sink.level();
}

// A recorded second of 8 kHz speech-like sound: a tone whose loudness swells
// to `peak` (0 to 1) and back.
QByteArray recordedTone(double peak)
{
    QByteArray bytes;
    for (int i = 0; i < 8000; ++i) {
        // Half a sine wave over the second: 0 at the start, 1 at sample 4000, near 0 at the end.
        // With a peak of 0.9 the tone reaches about 29490 in the middle.
        const double envelope = std::sin(M_PI * i / 8000.0);
        const double value = peak * 32767.0 * envelope * std::sin(2.0 * M_PI * 440.0 * i / 8000.0);
        bytes.append(samples<qint16>({qint16(std::lround(value))}));
    }
    return bytes;
}

} // namespace

class TestDeviceLevel : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void peakOfABlock_data()
    {
        QTest::addColumn<QAudioFormat>("format");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<double>("level");

        const QAudioFormat s16 = testFormat();
        QTest::newRow("s16 silence") << s16 << samples<qint16>({0, 0, 0, 0}) << 0.0;
        // The largest magnitude counts, not the first or last sample, and it is divided by 32767,
        // not 32768.
        QTest::newRow("s16 half") << s16 << samples<qint16>({100, 16384, -2}) << 16384.0 / 32767;
        QTest::newRow("s16 negative half") << s16 << samples<qint16>({-16384, 7}) << 16384.0 / 32767;
        // The magnitude 32768 is one more than the divisor and does not fit into 16 signed bits,
        // yet the level must stop at 1.0.
        QTest::newRow("s16 most negative is full scale") << s16 << samples<qint16>({-32768}) << 1.0;
        QTest::newRow("s16 big endian") << formatOf(16, QAudioFormat::SignedInt, 1, QAudioFormat::BigEndian)
                                        << samples<qint16>({16384}, true) << 16384.0 / 32767;
        // Two frames, (10, 32767) and (-5, 3): the peak is taken over both channels, not the left
        // one alone.
        QTest::newRow("s16 stereo, loud right") << formatOf(16, QAudioFormat::SignedInt, 2)
                                                << samples<qint16>({10, 32767, -5, 3}) << 1.0;
        // Unsigned samples are measured from 0, not from their midpoint: 0x7f is 127, out of 255.
        QTest::newRow("u8") << formatOf(8, QAudioFormat::UnSignedInt) << QByteArray("\x10\x7f", 2) << 127.0 / 255;
        QTest::newRow("s8 most negative") << formatOf(8, QAudioFormat::SignedInt) << QByteArray("\x80\x01", 2) << 1.0;
        QTest::newRow("u16") << formatOf(16, QAudioFormat::UnSignedInt) << samples<quint16>({65535}) << 1.0;
        QTest::newRow("s32 most negative")
            << formatOf(32, QAudioFormat::SignedInt)
            << samples<qint32>({std::numeric_limits<qint32>::min(), 5}) << 1.0;
        QTest::newRow("s32 quarter") << formatOf(32, QAudioFormat::SignedInt)
                                     << samples<qint32>({0x20000000}) << double(0x20000000) / 0x7fffffff;
        QTest::newRow("u32") << formatOf(32, QAudioFormat::UnSignedInt) << samples<quint32>({0x80000000u})
                             << double(0x80000000u) / 0xffffffffu;
        // Not exactly 0.5: half of 0x7fffffff is 1073741823.5, and the row expects the whole
        // number above it, 0x40000000, over full scale.
        QTest::newRow("float half") << formatOf(32, QAudioFormat::Float) << floats({0.1f, -0.5f})
                                    << double(0x40000000) / 0x7fffffff;
        QTest::newRow("float beyond full scale") << formatOf(32, QAudioFormat::Float) << floats({-3.0f}) << 1.0;
        // 00 40 is one sample of 16384; the third byte is half a sample and must not count.
        QTest::newRow("a partial frame is not read") << s16 << QByteArray("\x00\x40\xff", 3) << 16384.0 / 32767;
        // The bytes are far from zero, so a level of 0.0 shows that the block was not measured at
        // all.
        QTest::newRow("unknown format") << formatOf(24, QAudioFormat::SignedInt) << QByteArray(6, '\x7f') << 0.0;
        QTest::newRow("no channels") << formatOf(16, QAudioFormat::SignedInt, 0) << samples<qint16>({9000}) << 0.0;
    }
    // clang-format on
    void peakOfABlock()
    {
        QFETCH(QAudioFormat, format);
        QFETCH(QByteArray, block);
        QFETCH(double, level);
        QCOMPARE(levelOf(format, block), level);
    }

    void readingGivesNothing()
    {
        KvIODevice sink(testFormat(), nullptr);
        sink.start();
        QVERIFY(sink.isOpen());
        // The divisor behind the signed 16-bit rows of peakOfABlock().
        QCOMPARE(sink.maxAmplitude(), 32767u);
        char buffer[8];
        QCOMPARE(sink.read(buffer, 8), qint64(-1)); // write-only
        sink.stop();
        QVERIFY(!sink.isOpen());
    }

    // clang-format off
    void meterSteps_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("step");
        // A silent block says nothing: the meter keeps its step.
        QTest::addRow("0") << 0 << QString();
        // Each pair holds both ends of a step's range, so a limit moved by one fails: 9 is still
        // "0", 10 is already "1".
        for (int value : {1, 9})
            QTest::addRow("%d", value) << value << QStringLiteral("0");
        for (int value : {10, 30})
            QTest::addRow("%d", value) << value << QStringLiteral("1");
        for (int value : {31, 60})
            QTest::addRow("%d", value) << value << QStringLiteral("2");
        for (int value : {61, 100})
            QTest::addRow("%d", value) << value << QStringLiteral("3");
    }
    // clang-format on
    void meterSteps()
    {
        // The added half keeps rounding errors away from the limits: 0.29 x 100 comes out just
        // below 29 and would be cut to 28, while 0.295 x 100 is safely cut to 29.
        QFETCH(int, value);
        QFETCH(QString, step);
        // Just above the value, as the page truncates level x 100.
        QCOMPARE(KvDeviceSetting::meterLevel((value + 0.5) / 100.0), step);
    }

    // What a microphone records rises and falls on the meter; silence
    // leaves the step of the last sound.
    void recordedSamplesMoveTheMeter()
    {
        KvIODevice sink(testFormat(), nullptr);
        sink.start();
        QStringList steps;
        QString shown;
        const QByteArray loud = recordedTone(0.9);
        const QByteArray quiet = recordedTone(0.2);
        // 3200 bytes are 1600 samples, two blocks of 100 ms.
        const QByteArray silence(3200, '\0');
        for (const QByteArray &block : {quiet, loud, silence}) {
            // In blocks of 100 ms, as the audio input hands them over.
            QString loudest;
            // 8000 samples a second of 2 bytes each make 1600 bytes per 100 ms, so each tone gives
            // ten blocks.
            for (int at = 0; at < block.size(); at += 1600) {
                sink.write(block.mid(at, 1600));
                const QString step = KvDeviceSetting::meterLevel(sink.level());
                if (!step.isEmpty())
                    shown = step;
                // Comparing the steps as text works because each is a single digit, and the empty
                // start value sorts below them.
                loudest = qMax(loudest, shown);
            }
            steps << loudest << shown;
        }
        // The loudest and the last step of each recording. Quiet peaks near 20, step "1", and its
        // last block is near 6, step "0". Loud peaks near 90, step "3", and ends near 27, step
        // "1". Silence gives no step, so that "1" stays for both values.
        QCOMPARE(steps, (QStringList{"1", "0", "3", "1", "1", "1"}));
    }

    // Of five modes only the three in YUYV come back, in the order given; the Jpeg and NV12 ones
    // are left out. Each item pairs a text with the frame rate as a number, and the text writes 30
    // without decimals but keeps 29.97.
    void captureModes()
    {
        // Equal minimum and maximum make a mode with one fixed frame rate.
        auto mode = [](int width, int height, double rate, QVideoFrame::PixelFormat format) {
            QCameraViewfinderSettings setting;
            setting.setResolution(width, height);
            setting.setMaximumFrameRate(rate);
            setting.setMinimumFrameRate(rate);
            setting.setPixelFormat(format);
            return setting;
        };
        const QList<QPair<QString, double>> items = KvDeviceSetting::captureModeItems({
            mode(1280, 720, 30, QVideoFrame::Format_Jpeg),
            mode(640, 480, 30, QVideoFrame::Format_YUYV),
            mode(1280, 720, 29.97, QVideoFrame::Format_YUYV),
            mode(320, 240, 15, QVideoFrame::Format_YUYV),
            mode(1920, 1080, 30, QVideoFrame::Format_NV12),
        });
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).first, QStringLiteral("640x480,30FPS"));
        QCOMPARE(items.at(1).first, QStringLiteral("1280x720,29.97FPS"));
        QCOMPARE(items.at(1).second, 29.97);
        QCOMPARE(items.at(2).first, QStringLiteral("320x240,15FPS"));
    }
};

QTEST_MAIN(TestDeviceLevel)
#include "tst_devicelevel.moc"
