/*
 * Turns a request body into a DevSignedRequest in two passes over the same bytes. Qt's parser
 * checks the syntax and supplies the typed values, then MemberScanner cuts out the raw text of
 * each top-level member, because the signature covers bytes that the parsed values no longer hold.
 * sign() rebuilds the key from the raw "params" and "time" texts, and parse() compares it with the
 * "key" member. The parser has to come first, as the scanner checks only as much syntax as it
 * needs to find its way.
 */
#include "devsignedrequest.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMap>

namespace {

const QByteArray kSharedKey = QByteArrayLiteral("wq5837261");

// Finds the raw text of each member of the top-level object. Only the
// extents are needed: the values themselves come from the JSON parser.
class MemberScanner
{
public:
    // Keeps a reference to the text, so the array must outlive the scanner; parse() scans with a
    // temporary and is done with it at once.
    explicit MemberScanner(const QByteArray &text)
        : m_text(text)
    {}

    bool scan(QMap<QByteArray, QByteArray> &members)
    {
        skipSpace();
        if (!take('{'))
            return false;
        skipSpace();
        if (take('}'))
            return atEnd();
        for (;;) {
            skipSpace();
            const int keyStart = m_pos;
            if (!skipString())
                return false;
            // The two quotes are cut off. In {"time":12} the key starts at 1 and m_pos is 7 after
            // it, so mid(2, 4) gives "time". Escapes in a key stay as they were written.
            const QByteArray key = m_text.mid(keyStart + 1, m_pos - keyStart - 2);
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            const int valueStart = m_pos;
            if (!skipValue())
                return false;
            // A repeated key overwrites the earlier text, so the last one counts.
            members.insert(key, m_text.mid(valueStart, m_pos - valueStart));
            skipSpace();
            if (take(','))
                continue;
            if (take('}'))
                return atEnd();
            return false;
        }
    }

private:
    bool atEnd()
    {
        skipSpace();
        return m_pos == m_text.size();
    }
    void skipSpace()
    {
        while (m_pos < m_text.size() && QByteArray(" \t\r\n").contains(m_text.at(m_pos)))
            ++m_pos;
    }
    // Moves on only when the character matches, so a failed take() leaves the position for the
    // next try.
    bool take(char c)
    {
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool skipString()
    {
        if (!take('"'))
            return false;
        while (m_pos < m_text.size()) {
            const char c = m_text.at(m_pos++);
            if (c == '\\')
                ++m_pos;
            else if (c == '"')
                return true;
        }
        return false;
    }
    // Strings are skipped whole, so braces inside them do not count.
    bool skipValue()
    {
        if (m_pos >= m_text.size())
            return false;
        const char first = m_text.at(m_pos);
        if (first == '"')
            return skipString();
        // Numbers, true, false and null have no closing mark: they run up to a comma, a closing
        // bracket or white space, which stays unread for scan().
        if (first != '{' && first != '[') {
            while (m_pos < m_text.size() && !QByteArray(",}] \t\r\n").contains(m_text.at(m_pos)))
                ++m_pos;
            return true;
        }
        // Both kinds of bracket share one counter. For [1,{"a":2}] it goes 1, 2, 1, 0 and the
        // value ends at the last bracket.
        int depth = 0;
        while (m_pos < m_text.size()) {
            const char c = m_text.at(m_pos);
            if (c == '"') {
                if (!skipString())
                    return false;
                continue;
            }
            ++m_pos;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return true;
        }
        return false;
    }

    const QByteArray &m_text;
    int m_pos = 0;
};

} // namespace

QByteArray DevSignedRequest::sign(const QByteArray &paramsText, const QByteArray &timeText)
{
    const QByteArray first =
        QCryptographicHash::hash(paramsText + timeText + kSharedKey, QCryptographicHash::Md5).toHex();
    // The second round hashes the 32 hex characters of the first, not its 16 raw bytes.
    return QCryptographicHash::hash(first, QCryptographicHash::Md5).toHex();
}

DevSignedRequest DevSignedRequest::parse(const QByteArray &body)
{
    DevSignedRequest request;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // m_error starts out as Malformed, so the early returns set only the text.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        request.m_errorString = QStringLiteral("malformed request body: %1")
                                    .arg(parseError.error != QJsonParseError::NoError
                                             ? parseError.errorString()
                                             : QStringLiteral("not an object"));
        return request;
    }
    QMap<QByteArray, QByteArray> members;
    if (!MemberScanner(body).scan(members)) {
        request.m_errorString = QStringLiteral("malformed request body: cannot scan its members");
        return request;
    }
    const QJsonObject object = document.object();
    const QJsonValue params = object.value(QStringLiteral("params"));
    const QJsonValue time = object.value(QStringLiteral("time"));
    const QJsonValue key = object.value(QStringLiteral("key"));
    if (!params.isObject() || !time.isDouble() || !key.isString()) {
        request.m_errorString = QStringLiteral("malformed request body: \"params\", \"time\" or \"key\" missing");
        return request;
    }
    request.m_params = params.toObject();
    request.m_rawParams = members.value("params");
    // "token" and "dinfo" are optional: when absent they become an empty string and an empty
    // object.
    request.m_token = object.value(QStringLiteral("token")).toString();
    request.m_deviceInfo = object.value(QStringLiteral("dinfo")).toObject();
    // A fraction is dropped here, 12.9 becoming 12, while the signature below still uses the text
    // as it was sent.
    request.m_time = qint64(time.toDouble());
    // The fields are already filled at this point, so a request that ends in BadKey still carries
    // them and callers have to ask isValid() first. toHex() writes lower case and the comparison
    // is exact, so a key in upper case does not match.
    if (sign(request.m_rawParams, members.value("time")) != key.toString().toLatin1()) {
        request.m_error = BadKey;
        request.m_errorString = QStringLiteral("signature mismatch");
        return request;
    }
    request.m_error = NoError;
    return request;
}
