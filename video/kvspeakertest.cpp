/*
 * Plays a generated two-note chime on the default output device and reports the outcome through
 * finished, with an empty string for success. play sets up the buffer and the output,
 * onStateChanged notices the end or an error, and finish queues the clean-up and the signal. The
 * output reads straight from m_sound, so the buffer must stay open and unchanged until stop has
 * removed the output.
 */
#include "kvspeakertest.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QDebug>
#include <QtEndian>

#include <cmath>

namespace {

constexpr int SampleRate = 22050;
constexpr int ChimeMs = 1200;
constexpr double ChimeAmplitude = 0.8;

QAudioFormat chimeFormat()
{
    // This has to match what chime writes: one channel of signed 16-bit little-endian samples.
    QAudioFormat format;
    format.setSampleRate(SampleRate);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

} // namespace

KvSpeakerTest::KvSpeakerTest(QObject *parent)
    : QObject(parent)
{
}

KvSpeakerTest::~KvSpeakerTest()
{
    stop();
}

QByteArray KvSpeakerTest::chime(int sampleRate, int milliseconds, double amplitude)
{
    // 22050 Hz for 1200 ms gives 26460 samples, or 52920 bytes. A zero or negative argument gives
    // an empty array, and the loop with its division by sampleRate never runs. The product is an
    // int, which at this rate has room for about 97 seconds.
    const int samples = qMax(0, sampleRate) * qMax(0, milliseconds) / 1000;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    // Bounding the amplitude to 1 keeps each sample within qint16; 0.8 gives a peak of about
    // 26214.
    const double scale = qBound(0.0, amplitude, 1.0) * 32767.0;
    for (int i = 0; i < samples; ++i) {
        // Two notes, each swelling in and fading out so nothing clicks.
        const bool second = i >= samples / 2;
        const int inNote = second ? i - samples / 2 : i;
        // At least 1, as a single sample would otherwise divide by zero.
        const int noteLength = qMax(1, samples / 2);
        // Half a sine wave per note: 0 at its start, 1 in the middle (sample 6615 of 13230) and
        // back towards 0. The change of frequency thus falls where the sound is silent.
        const double envelope = std::sin(M_PI * inNote / noteLength);
        const double frequency = second ? 880.0 : 660.0;
        const double value = scale * envelope * std::sin(2.0 * M_PI * frequency * i / sampleRate);
        qToLittleEndian<qint16>(qint16(std::lround(value)), pcm.data() + 2 * i);
    }
    return pcm;
}

bool KvSpeakerTest::play()
{
    // QBuffer refuses setData while it is open, so an earlier sound must be torn down first.
    stop();
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    if (device.isNull()) {
        // finish is queued, so the caller gets false before finished is emitted.
        finish(QStringLiteral("no audio output device"));
        return false;
    }
    const QAudioFormat format = chimeFormat();
    if (!device.isFormatSupported(format)) {
        finish(QStringLiteral("the output device %1 cannot play 16-bit mono sound").arg(device.deviceName()));
        return false;
    }
    m_sound.setData(chime(SampleRate, ChimeMs, ChimeAmplitude));
    m_sound.open(QIODevice::ReadOnly);
    m_output = std::make_unique<QAudioOutput>(device, format);
    // Connected before start, so that state changes during the start are seen.
    connect(m_output.get(), &QAudioOutput::stateChanged, this, &KvSpeakerTest::onStateChanged);
    qDebug() << "[KvSpeakerTest] playing the test sound on" << device.deviceName();
    m_output->start(&m_sound);
    if (m_output && m_output->error() != QAudio::NoError) {
        finish(QStringLiteral("the output device %1 cannot be opened (error %2)")
                   .arg(device.deviceName()).arg(int(m_output->error())));
        return false;
    }
    return true;
}

void KvSpeakerTest::stop()
{
    if (!m_output)
        return;
    // Stopping changes the state; disconnecting first keeps that from reaching onStateChanged.
    m_output->disconnect(this);
    m_output->stop();
    // The output goes before the buffer it reads from is closed.
    m_output.reset();
    m_sound.close();
}

void KvSpeakerTest::onStateChanged(QAudio::State state)
{
    if (!m_output)
        return;
    // An underrun counts as success here, because running out of data is how the sound normally
    // ends.
    if (state == QAudio::IdleState) {
        // Everything was handed over: the buffer ran dry.
        finish(m_output->error() == QAudio::NoError || m_output->error() == QAudio::UnderrunError
                   ? QString()
                   : QStringLiteral("playing stopped with error %1").arg(int(m_output->error())));
    } else if (state == QAudio::StoppedState && m_output->error() != QAudio::NoError) {
        finish(QStringLiteral("playing stopped with error %1").arg(int(m_output->error())));
    }
}

void KvSpeakerTest::finish(const QString &error)
{
    if (!error.isEmpty())
        qWarning().noquote() << "[KvSpeakerTest] the speaker test cannot play:" << error;
    else
        qDebug() << "[KvSpeakerTest] the test sound was played";
    // Not from inside the output's own signal.
    QMetaObject::invokeMethod(this, [this, error] {
        // Cleaned up before the signal, so a slot may call play again at once.
        stop();
        emit finished(error);
    }, Qt::QueuedConnection);
}
