/*
 * Turns blocks of raw audio samples into a loudness level. The constructor derives the largest
 * magnitude from the format; each block written is searched for its peak, whose share of that
 * magnitude becomes the level, and update() then tells listeners to fetch it. The samples
 * themselves are not kept, and reading yields nothing. For a format it cannot measure the level
 * stays 0, though update() is still sent.
 */
#include "kviodevice.h"

#include <QDebug>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

quint32 maxAmplitudeOf(const QAudioFormat &format)
{
    switch (format.sampleSize()) {
    case 8:
        if (format.sampleType() == QAudioFormat::UnSignedInt)
            return 255;
        if (format.sampleType() == QAudioFormat::SignedInt)
            return 127;
        break;
    case 16:
        if (format.sampleType() == QAudioFormat::UnSignedInt)
            return 65535;
        if (format.sampleType() == QAudioFormat::SignedInt)
            return 32767;
        break;
    case 32:
        if (format.sampleType() == QAudioFormat::UnSignedInt)
            return 0xffffffffu;
        // Float samples share the signed 32-bit limit because peakOf() scales them to that range.
        if (format.sampleType() == QAudioFormat::SignedInt || format.sampleType() == QAudioFormat::Float)
            return 0x7fffffffu;
        break;
    default:
        break;
    }
    return 0;
}

template<typename T>
T sampleAt(const uchar *at, QAudioFormat::Endian endian)
{
    return endian == QAudioFormat::LittleEndian ? qFromLittleEndian<T>(at) : qFromBigEndian<T>(at);
}

// In 64 bits: the most negative sample has no positive counterpart in its own type.
quint64 magnitude(qint64 sample)
{
    return quint64(sample < 0 ? -sample : sample);
}

} // namespace

KvIODevice::KvIODevice(const QAudioFormat &format, QObject *parent)
    : QIODevice(parent)
    , m_format(format)
    , m_maxAmplitude(maxAmplitudeOf(format))
{}

KvIODevice::~KvIODevice() = default;

void KvIODevice::start()
{
    open(QIODevice::WriteOnly);
}

void KvIODevice::stop()
{
    close();
}

qint64 KvIODevice::readData(char *data, qint64 maxlen)
{
    Q_UNUSED(data)
    Q_UNUSED(maxlen)
    return 0;
}

qint64 KvIODevice::writeData(const char *data, qint64 len)
{
    // Also keeps the division below from dividing by zero.
    if (m_maxAmplitude) {
        const int channelBytes = m_format.sampleSize() / 8;
        const int frameBytes = m_format.channelCount() * channelBytes;
        quint32 peak = 0;
        if (!data) {
            qCritical()
                << "This is a critical message at qint64 KvIODevice::writeData(const char *data, qint64 len) -->ptr";
        } else if (frameBytes > 0) {
            // The division drops an incomplete frame at the end: with 16-bit mono, 321 bytes are
            // read as 160 frames.
            peak = peakOf(reinterpret_cast<const uchar *>(data), len / frameBytes);
        }
        // The clamp is needed for the most negative sample: -32768 has magnitude 32768, one above
        // the 16-bit limit of 32767, and would give a level over 1.
        m_level = double(qMin(peak, m_maxAmplitude)) / m_maxAmplitude;
    }
    emit update();
    // The whole block is reported as taken, even when it was null or not measured, so the writer
    // has nothing to send again.
    return len;
}

// Takes the loudest single sample over all channels, without averaging. Only sizes of 8, 16 and 32
// bits get here, since writeData() skips formats whose maximum is 0; the last two branches rely on
// that and read four bytes.
quint32 KvIODevice::peakOf(const uchar *data, qint64 frames) const
{
    const QAudioFormat::Endian endian = m_format.byteOrder();
    const QAudioFormat::SampleType type = m_format.sampleType();
    const int channelBytes = m_format.sampleSize() / 8;
    quint64 peak = 0;
    const uchar *at = data;
    for (qint64 frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < m_format.channelCount(); ++channel, at += channelBytes) {
            quint64 value = 0;
            if (m_format.sampleSize() == 8) {
                value = type == QAudioFormat::UnSignedInt ? *at : magnitude(qint8(*at));
            } else if (m_format.sampleSize() == 16) {
                value = type == QAudioFormat::UnSignedInt ? sampleAt<quint16>(at, endian)
                                                          : magnitude(sampleAt<qint16>(at, endian));
            } else if (type == QAudioFormat::Float) {
                // The bytes are put in host order as an integer first and then copied into a
                // float, which avoids an aliasing cast.
                const quint32 bits = sampleAt<quint32>(at, endian);
                float sample;
                std::memcpy(&sample, &bits, sizeof sample);
                const double scaled = std::fabs(double(sample)) * 2147483648.0;
                // A sample of 0.5 becomes 1073741824, about half the maximum. NaN and infinity
                // count as silence, and the cap keeps large values within 32 bits.
                value = std::isfinite(scaled) ? quint64(qMin(scaled, 4294967295.0)) : 0;
            } else {
                value = type == QAudioFormat::UnSignedInt ? sampleAt<quint32>(at, endian)
                                                          : magnitude(sampleAt<qint32>(at, endian));
            }
            peak = qMax(peak, value);
        }
    }
    return quint32(qMin<quint64>(peak, 0xffffffffu));
}
