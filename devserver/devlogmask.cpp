#include "devlogmask.h"

#include <QRegularExpression>

QString DevLogMask::masked(const QString &text)
{
    // "key":"value", also inside a JSON text held as a string (\"key\":\"value\").
    static const QRegularExpression secret(QStringLiteral(
        R"((\\?"(?:token|userToken|user_from_token|user_to_token|password|verifyCode|imgCode|smsCode)\\?"\s*:\s*\\?")[^"\\]*(\\?"))"));
    QString result = text;
    result.replace(secret, QStringLiteral("\\1******\\2"));
    return result;
}
