/*
 * Turns Qt strings into terminated UTF-8 in plain C buffers, cut at a character boundary.
 */
#include "rtctext.h"

#include <cstring>

namespace rtc {

QByteArray truncatedUtf8(const QByteArray &text, int maxBytes)
{
    if (maxBytes <= 0)
        return QByteArray();
    int length = qMin(text.size(), maxBytes);
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a start byte: "aé"
    // is 3 bytes, and a limit of 2 gives "a".
    while (length > 0 && length < text.size() && (uchar(text.at(length)) & 0xC0) == 0x80)
        --length;
    return text.left(length);
}

void copyText(const QString &text, char *buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const QByteArray bytes = truncatedUtf8(text.toUtf8(), size - 1);
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    buffer[bytes.size()] = '\0';
}

} // namespace rtc
