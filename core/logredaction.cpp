#include "logredaction.h"

#include <QPair>
#include <QRegularExpression>
#include <QVector>

namespace {

const QString kKeys = QStringLiteral(
    "token|usertoken|user_from_token|user_to_token|password|verifycode|imgcode|smscode|random");

// A quoted name, raw or escaped once or more ("token", \"token\"), followed
// by a quoted value: JSON, a quoted debug string, or a name and value
// streamed one after the other, also as a QVariant. The blanks and the
// separator never give back what they took (no other reading could match),
// so a long run of blanks costs one pass, not one pass per blank.
const QRegularExpression &quotedNameQuotedValue()
{
    static const QRegularExpression expression(
        QStringLiteral(R"((\\*"(?:%1)\\*"\s*+[:,]?+\s*+(?:QVariant\(QString,\s*+)?+\\*")([^"\\]+))").arg(kKeys),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// A quoted name with a number: "verifyCode":246810.
const QRegularExpression &quotedNameNumber()
{
    static const QRegularExpression expression(QStringLiteral(R"((\\*"(?:%1)\\*"\s*:\s*)(\d+))").arg(kKeys),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// A bare name with "=" or ":": token=abc&..., password: abc.
const QRegularExpression &bareNameValue()
{
    static const QRegularExpression expression(
        QStringLiteral(R"(((?<![\w\\"])(?:%1)\s*[=:]\s*\\*"?)([^\s&"',;)}\]\\]+))").arg(kKeys),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// The spans of `probe` that `expression` finds as values (its second group).
QVector<QPair<int, int>> valueSpans(const QString &probe, const QRegularExpression &expression)
{
    QVector<QPair<int, int>> spans;
    QRegularExpressionMatchIterator it = expression.globalMatch(probe);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        spans.append({match.capturedStart(2), match.capturedEnd(2)});
    }
    return spans;
}

QString maskSpans(const QString &text, const QVector<QPair<int, int>> &spans)
{
    QString result;
    result.reserve(text.size());
    int last = 0;
    for (const auto &span : spans) {
        result += text.midRef(last, span.first - last);
        result += LogRedaction::mask();
        last = span.second;
    }
    result += text.midRef(last);
    return result;
}

// The line as the patterns read it, or a null string when that is the line
// itself. The pattern engine refuses, and so would leave unmasked, a whole
// line with a lone surrogate in it (a broken "\ud800" in a reply is enough):
// the patterns read such halves as U+FFFD, one for one, so that positions
// stay the same.
QString probeOf(const QString &line)
{
    if (line.isValidUtf16())
        return QString();
    QString probe;
    const int size = line.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = line.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < size && line.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (probe.isNull())
            probe = line;
        probe[i] = QChar::ReplacementCharacter;
    }
    return probe;
}

// Masks the values `expression` finds in the probe, in the text and in its
// probe alike.
void maskValues(QString &text, QString &probe, const QRegularExpression &expression)
{
    const QVector<QPair<int, int>> spans = valueSpans(probe.isNull() ? text : probe, expression);
    if (spans.isEmpty())
        return;
    text = maskSpans(text, spans);
    if (!probe.isNull())
        probe = maskSpans(probe, spans);
}

} // namespace

bool LogRedaction::isSecretKey(const QString &key)
{
    static const QStringList keys = kKeys.split(QLatin1Char('|'));
    return keys.contains(key.toLower());
}

QString LogRedaction::redact(const QString &line)
{
    // Cheap test first: most lines name no secret at all.
    static const QRegularExpression anyKey(kKeys, QRegularExpression::CaseInsensitiveOption);
    QString probe = probeOf(line);
    if (!anyKey.match(probe.isNull() ? line : probe).hasMatch())
        return line;
    QString text = line;
    maskValues(text, probe, quotedNameQuotedValue());
    maskValues(text, probe, quotedNameNumber());
    maskValues(text, probe, bareNameValue());
    return text;
}
