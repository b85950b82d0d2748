#pragma once

#include <QAudio>
#include <QBuffer>
#include <QObject>
#include <QString>

#include <memory>

class QAudioOutput;

// The speaker test: a short chime played on the system's default output
// through Qt Multimedia. Without a usable output it ends at once with the
// reason, logged.
class KvSpeakerTest : public QObject
{
    Q_OBJECT

public:
    explicit KvSpeakerTest(QObject *parent = nullptr);
    ~KvSpeakerTest() override;

    // False (and finished() with the reason) when nothing can be played.
    bool play();
    void stop();
    bool isPlaying() const { return m_output != nullptr; }

    // The chime as 16-bit mono samples at `sampleRate`: two tones of
    // `milliseconds` in all, at `amplitude` (0 to 1) of full scale.
    static QByteArray chime(int sampleRate, int milliseconds, double amplitude);

signals:
    // `error` is empty when the sound was played to its end.
    void finished(const QString &error);

private:
    void onStateChanged(QAudio::State state);
    void finish(const QString &error);

    std::unique_ptr<QAudioOutput> m_output;
    QBuffer m_sound;
};
