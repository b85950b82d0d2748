#pragma once

#include <QAudioFormat>
#include <QIODevice>

// The sink the microphone test captures into: every block written gives
// its peak as a level from 0 to 1, announced by update().
class KvIODevice : public QIODevice
{
    Q_OBJECT

public:
    KvIODevice(const QAudioFormat &format, QObject *parent);
    ~KvIODevice() override;

    void start();
    void stop();

    // The peak of the last block, 0 to 1.
    double level() const { return m_level; }
    // The largest magnitude a sample of the format can have; 0 for formats
    // it does not read.
    quint32 maxAmplitude() const { return m_maxAmplitude; }

signals:
    void update();

protected:
    qint64 readData(char *data, qint64 maxlen) override;
    qint64 writeData(const char *data, qint64 len) override;

private:
    quint32 peakOf(const uchar *data, qint64 frames) const;

    const QAudioFormat m_format;
    quint32 m_maxAmplitude = 0;
    double m_level = 0;
};
