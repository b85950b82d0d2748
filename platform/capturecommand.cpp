/*
 * Turns capture commands into the bytes sent over the socket and rebuilds them from pieces of any
 * size. The reader gathers input in append() until the header and the announced payload are there;
 * finish() settles what the end of the stream means. It checks lengths only: whether the code is
 * known or the text is valid is left to isKnownCode(), parseWindow() and isValidUtf8().
 */
#include "capturecommand.h"

#include <QTextCodec>
#include <QtEndian>

namespace platform {

bool CaptureCommand::isKnownCode(quint32 code)
{
    // Relies on the codes running without a gap from 1001 to 1006; a code added outside these ends
    // needs new bounds.
    return code >= Enter && code <= StopShareWindow;
}

const char *CaptureCommand::codeName(quint32 code)
{
    switch (code) {
    case Enter:
        return "CUSTOM_TYPE_ENTER";
    case Leave:
        return "CUSTOM_TYPE_LEAVE";
    case Channel:
        return "CUSTOM_TYPE_CHANNEL";
    case Close:
        return "CUSTOM_TYPE_CLOSE";
    case ResetShareWindow:
        return "CUSTOM_TYPE_RESET_SHAREHWND";
    case StopShareWindow:
        return "CUSTOM_TYPE_STOP_SHAREWND";
    default:
        return "unknown";
    }
}

QByteArray CaptureCommand::toFrame() const
{
    // May start uninitialized because the two writes below fill all 8 bytes. Enter with "1a2b"
    // gives E9 03 00 00, 04 00 00 00 and the 4 text bytes.
    QByteArray frame(HeaderSize, Qt::Uninitialized);
    qToLittleEndian<quint32>(code, frame.data());
    qToLittleEndian<quint32>(quint32(payload.size()), frame.data() + 4);
    return frame + payload;
}

QByteArray CaptureCommand::answerFrame(Answer answer)
{
    QByteArray frame(AnswerSize, Qt::Uninitialized);
    qToLittleEndian<quint32>(answer, frame.data());
    return frame;
}

QByteArray CaptureCommand::windowText(quint32 window)
{
    return QByteArray::number(window, 16);
}

std::optional<qint32> CaptureCommand::parseWindow(const QByteArray &payload)
{
    // The number would be read up to the NUL: the head of something else.
    if (payload.contains('\0'))
        return std::nullopt;
    bool ok = false;
    // "7fffffff" is the largest value taken; "80000000" overflows and, like an empty payload,
    // yields nothing.
    const qint32 window = QString::fromUtf8(payload).toInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return window;
}

bool CaptureCommand::isValidUtf8(const QByteArray &bytes)
{
    // The state also counts a character cut off at the end, such as a lone C3 byte, which is
    // incomplete rather than invalid.
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

CaptureCommandReader::State CaptureCommandReader::append(const QByteArray &bytes)
{
    if (m_state == State::Malformed)
        return m_state;
    if (m_state == State::Complete)
        return bytes.isEmpty() ? m_state : fail(QStringLiteral("more bytes than the length announced"));
    m_buffer += bytes;
    if (m_buffer.size() < CaptureCommand::HeaderSize)
        return m_state;
    const quint32 code = qFromLittleEndian<quint32>(m_buffer.constData());
    const quint32 length = qFromLittleEndian<quint32>(m_buffer.constData() + 4);
    // Checked before the cast to int, which a length near 4294967295 would not survive; past it,
    // `total` is at most 1032.
    if (length > CaptureCommand::MaxPayloadSize)
        return fail(QStringLiteral("payload length %1 above the limit").arg(length));
    const int total = CaptureCommand::HeaderSize + int(length);
    if (m_buffer.size() < total)
        return m_state;
    if (m_buffer.size() > total)
        return fail(QStringLiteral("%1 bytes after a payload of %2").arg(m_buffer.size() - total).arg(length));
    m_command.code = code;
    m_command.payload = m_buffer.mid(CaptureCommand::HeaderSize);
    m_state = State::Complete;
    return m_state;
}

CaptureCommandReader::State CaptureCommandReader::finish()
{
    if (m_state == State::Incomplete) {
        return fail(m_buffer.isEmpty() ? QStringLiteral("closed before a command")
                                       : QStringLiteral("closed after %1 bytes, mid-command").arg(m_buffer.size()));
    }
    return m_state;
}

CaptureCommandReader::State CaptureCommandReader::fail(const QString &error)
{
    // m_command is not reset: bytes that follow a complete command make the state Malformed while
    // command() still returns it, so check state() first.
    m_state = State::Malformed;
    m_error = error;
    m_buffer.clear();
    return m_state;
}

} // namespace platform
