#pragma once

#include <QString>

// How answers are compared: the wire form may be percent-encoded (the page
// encodes blank answers and multiple choices), the judging uses the text.
// Compared as sent, every right multiple answer would be judged wrong: the
// right answer goes out as "A%2CC" and the students answer "A,C".
namespace AnswerText {

// Full-width U+FF01..U+FF5D become ASCII, the ideographic space a space.
QString toHalfWidth(const QString &text);
// The decoded text; a text that is no valid encoding stays as it is.
QString decoded(const QString &text);
// Decoded, half-width and without any space.
QString normalised(const QString &text);
// Decoded texts equal, ignoring letter case.
bool sameIgnoringCase(const QString &a, const QString &b);
// Decoded texts equal once every " " is removed, ignoring letter case.
bool sameWithoutSpaces(const QString &a, const QString &b);
// Normalised texts equal, ignoring letter case.
bool sameNormalised(const QString &a, const QString &b);

} // namespace AnswerText
