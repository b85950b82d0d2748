#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QStringView>

// One student device or message sender: a user id and a token number, the
// token being the first five characters of the user's token read as
// hexadecimal. (-1, -1) is the invalid key.
class UidToken
{
public:
    UidToken() = default;
    UidToken(int uid, int token)
        : m_uid(uid)
        , m_token(token)
    {}

    int uid() const { return m_uid; }
    int token() const { return m_token; }
    void setUid(int uid) { m_uid = uid; }
    void setToken(int token) { m_token = token; }

    bool Valid() const { return m_uid > -1 || m_token > -1; }
    void reset() { *this = UidToken(); }

    // A token text ("uff", "uft", the first five characters of a user token)
    // read as hexadecimal; 0 when it is not hexadecimal or does not fit.
    // Read by hand: it is done for every incoming message, and the general
    // conversion allocates.
    static int tokenFromHex(QStringView text)
    {
        text = text.trimmed();
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            text = text.mid(2);
        if (text.isEmpty() || text.size() > 8)
            return 0;
        quint32 value = 0;
        for (const QChar c : text) {
            const ushort u = c.unicode();
            const int digit = u >= '0' && u <= '9' ? u - '0'
                : u >= 'a' && u <= 'f'             ? u - 'a' + 10
                : u >= 'A' && u <= 'F'             ? u - 'A' + 10
                                                   : -1;
            if (digit < 0)
                return 0;
            value = value << 4 | quint32(digit);
        }
        return value > 0x7fffffffu ? 0 : int(value);
    }

    friend bool operator==(const UidToken &a, const UidToken &b)
    {
        return a.m_uid == b.m_uid && a.m_token == b.m_token;
    }
    friend bool operator!=(const UidToken &a, const UidToken &b) { return !(a == b); }

private:
    int m_uid = -1;
    int m_token = -1;
};

inline uint qHash(const UidToken &key, uint seed = 0)
{
    return uint(key.uid() ^ key.token()) ^ seed;
}

// Lists of keys are scanned for every incoming message: kept inline.
Q_DECLARE_TYPEINFO(UidToken, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(UidToken)
