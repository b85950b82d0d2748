#pragma once

#include <QByteArray>
#include <QString>

namespace rtc {

// `text` cut to at most `maxBytes` bytes without splitting a UTF-8
// character.
QByteArray truncatedUtf8(const QByteArray &text, int maxBytes);
// Copies `text` as UTF-8 into a buffer of `size` bytes, cut as above and
// always terminated.
void copyText(const QString &text, char *buffer, int size);

} // namespace rtc
