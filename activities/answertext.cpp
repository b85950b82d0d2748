/*
 * Reduces two texts to a common form and compares them ignoring case; the three comparisons differ
 * only in how much they strip after decoding.
 */
#include "answertext.h"

#include <QUrl>

namespace AnswerText {

QString toHalfWidth(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const ushort u = c.unicode();
        // The two ranges lie 0xFEE0 apart: U+FF21 becomes U+0041, "A".
        if (u >= 0xFF01 && u <= 0xFF5D)
            c = QChar(ushort(u - 0xFEE0));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
    }
    return result;
}

QString decoded(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString normalised(const QString &text)
{
    // Decoding comes first because an escape may hide a full-width character, and ideographic
    // spaces must become plain ones before the removal.
    return toHalfWidth(decoded(text)).remove(QLatin1Char(' '));
}

bool sameIgnoringCase(const QString &a, const QString &b)
{
    return decoded(a).compare(decoded(b), Qt::CaseInsensitive) == 0;
}

bool sameWithoutSpaces(const QString &a, const QString &b)
{
    return decoded(a).remove(QLatin1Char(' ')).compare(decoded(b).remove(QLatin1Char(' ')), Qt::CaseInsensitive) == 0;
}

bool sameNormalised(const QString &a, const QString &b)
{
    return normalised(a).compare(normalised(b), Qt::CaseInsensitive) == 0;
}

} // namespace AnswerText
