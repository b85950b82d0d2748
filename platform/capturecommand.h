#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform {

// One command from the main program to the window-capture helper, as it
// travels over the helper's local socket: a 32-bit code, a 32-bit payload
// length (both little-endian) and exactly that many bytes of UTF-8 text.
// One connection carries one command; the helper answers it with a 32-bit
// Answer once it has handled it.
struct CaptureCommand
{
    enum Code : quint32 {
        Enter = 1001,            // window id: store it as the capture target
        Leave = 1002,            // stop capturing and leave the channel
        Channel = 1003,          // channel id: join it, then capture the target
        Close = 1004,            // "close": leave and end the helper
        ResetShareWindow = 1005, // window id: store it as the capture target
        StopShareWindow = 1006,  // window id (not read): stop and leave
    };
    enum Answer : quint32 { Done = 0, Refused = 1 };

    // The helper's endpoint, found by this name alone.
    static const char *serverName() { return "SnapwellWnd"; }
    static constexpr int HeaderSize = 8;
    static constexpr int AnswerSize = 4;
    // No command needs more: a window id is 8 digits, a channel id a few dozen.
    static constexpr quint32 MaxPayloadSize = 1024;

    quint32 code = 0;
    QByteArray payload;

    static bool isKnownCode(quint32 code);
    // "CUSTOM_TYPE_CHANNEL" and the like; "unknown" for other codes.
    static const char *codeName(quint32 code);

    QByteArray toFrame() const;
    static QByteArray answerFrame(Answer answer);

    // A window id as it travels: lower-case hexadecimal without prefix or
    // leading zeros, "0" for the desktop.
    static QByteArray windowText(quint32 window);
    // The window id of a payload as the helper reads it: UTF-8 text of a
    // hexadecimal number that fits a signed 32-bit integer (surrounding
    // blanks, a sign and a "0x" are taken too, a NUL is not); nothing
    // otherwise.
    static std::optional<qint32> parseWindow(const QByteArray &payload);
    static bool isValidUtf8(const QByteArray &bytes);
};

// Collects the bytes of one command as they arrive and tells when it is
// complete, or why it can never be.
class CaptureCommandReader
{
public:
    enum class State { Incomplete, Complete, Malformed };

    State append(const QByteArray &bytes);
    // The end of the stream: a command still incomplete becomes malformed.
    State finish();

    State state() const { return m_state; }
    const CaptureCommand &command() const { return m_command; }
    QString error() const { return m_error; }

private:
    State fail(const QString &error);

    QByteArray m_buffer;
    CaptureCommand m_command;
    State m_state = State::Incomplete;
    QString m_error;
};

} // namespace platform
