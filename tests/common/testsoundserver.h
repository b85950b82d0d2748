#pragma once

#include <QProcess>
#include <QString>

// A sound server of the test's own, for machines without sound hardware: a
// private PulseAudio daemon in the test's runtime folder whose default
// output is a null sink, so whatever is played there can be recorded from
// its monitor source, a capture device Qt Multimedia lists like any other.
// Start it before the first use of Qt's audio classes; it ends with the
// object.
class TestSoundServer
{
public:
    static constexpr const char *SinkName = "orbel_speaker";

    TestSoundServer();
    ~TestSoundServer();

    // False with the reason in errorString() when no server could be made.
    bool start();
    QString errorString() const { return m_error; }
    // The capture device that hears the null sink.
    static QString monitorSource() { return QString::fromLatin1(SinkName) + QStringLiteral(".monitor"); }

    // Runs pactl against this server; false when it fails.
    bool pactl(const QStringList &arguments, QString *output = nullptr) const;
    // Takes the null sink away (nothing left to play on) and brings it back.
    bool removeSink();
    bool restoreSink();

private:
    QProcess m_daemon;
    QString m_error;
    QString m_sinkModule;
};
