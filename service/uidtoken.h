#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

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
    {
    }

    int uid() const { return m_uid; }
    int token() const { return m_token; }
    void setUid(int uid) { m_uid = uid; }
    void setToken(int token) { m_token = token; }

    bool Valid() const { return m_uid > -1 || m_token > -1; }
    void reset() { *this = UidToken(); }

    // A token text ("uff", "uft", the first five characters of a user token)
    // read as hexadecimal; 0 when it is not hexadecimal.
    static int tokenFromHex(const QString &text)
    {
        bool ok = false;
        const int token = text.toInt(&ok, 16);
        return ok ? token : 0;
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

Q_DECLARE_METATYPE(UidToken)
