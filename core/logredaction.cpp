#include "logredaction.h"

#include <QRegularExpression>

namespace {

const QString kKeys = QStringLiteral(
    "token|usertoken|user_from_token|user_to_token|password|verifycode|imgcode|smscode|random");

// A quoted name, raw or escaped once or more ("token", \"token\"), followed
// by a quoted value: JSON, a quoted debug string, or a name and value
// streamed one after the other, also as a QVariant.
const QRegularExpression &quotedNameQuotedValue()
{
    static const QRegularExpression expression(
        QStringLiteral(R"((\\*"(?:%1)\\*"\s*[:,]?\s*(?:QVariant\(QString,\s*)?\\*")([^"\\]+))").arg(kKeys),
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

QString maskValues(const QString &line, const QRegularExpression &expression)
{
    QString result;
    int last = 0;
    QRegularExpressionMatchIterator it = expression.globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += line.midRef(last, match.capturedStart(2) - last);
        result += LogRedaction::mask();
        last = match.capturedEnd(2);
    }
    if (last == 0)
        return line;
    result += line.midRef(last);
    return result;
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
    if (!anyKey.match(line).hasMatch())
        return line;
    QString result = maskValues(line, quotedNameQuotedValue());
    result = maskValues(result, quotedNameNumber());
    return maskValues(result, bareNameValue());
}
