/*
 * Reads the members of one channel message, either in one pass over the frame's text or by lookup
 * in the parsed object. firstElement(), end() and nextElement() lead from one array element to the
 * next. The text pass records a kind for each member it knows, and the accessors switch on that
 * kind: plain strings, short numbers and arrays of plain strings are answered from the frame, the
 * rest through value() from the element, which is fetched once on demand. The frame's characters
 * must therefore stay alive while the fields, or views taken from them, are in use.
 */
#include "tzmessagefields.h"

#include "tzmessagekeywords.h"

#include <QJsonArray>
#include <QtAlgorithms>


#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Indexed by Field in value(), so the order must be that of the enum. A new field needs its key
// here and its case in fieldOf().
constexpr std::array<QLatin1String, TzMessageFields::FieldCount> Keys{{
    TzKey::Content,
    TzKey::ContentType,
    TzKey::DeviceType,
    TzKey::LastUpdate,
    TzKey::MessageKind,
    TzKey::Pid,
    TzKey::SeqGood,
    TzKey::SeqSignal,
    TzKey::SeqText,
    TzKey::UserFrom,
    TzKey::UserFromFlag,
    TzKey::UserFromName,
    TzKey::UserFromThumb,
    TzKey::UserFromVip,
    TzKey::UserTo,
    TzKey::UserToFlag,
}};

// A position past the end reads as a character that no rule expects.
inline ushort charAt(QStringView text, int at)
{
    // The cast turns a negative position into a huge one, so one comparison covers both ends.
    return uint(at) < uint(text.size()) ? text[at].unicode() : 0;
}

inline bool isBlank(ushort c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline int skipBlanks(QStringView text, int at)
{
    while (isBlank(charAt(text, at)))
        ++at;
    return at;
}

// The first quote, backslash or surrogate from `p` on, looking at eight
// characters at a time; short of the end, where fewer than eight are left.
inline const ushort *nextSpecial(const ushort *p, const ushort *end)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi16('"');
    const __m128i backslash = _mm_set1_epi16('\\');
    // The top five bits are 11011 for all of 0xD800 to 0xDFFF, so one mask and one comparison find
    // both halves of a pair.
    const __m128i surrogateBits = _mm_set1_epi16(short(0xf800));
    const __m128i surrogate = _mm_set1_epi16(short(0xd800));
    while (end - p >= 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(chars, quote), _mm_cmpeq_epi16(chars, backslash)),
            _mm_cmpeq_epi16(_mm_and_si128(chars, surrogateBits), surrogate));
        // The mask has two bits per character, hence the halving: a first hit at character 3 sets
        // bits 6 and 7, and 6 / 2 gives 3.
        const uint mask = uint(_mm_movemask_epi8(special));
        if (mask != 0)
            return p + qCountTrailingZeroBits(mask) / 2;
        p += 8;
    }
#else
    Q_UNUSED(end);
#endif
    // The character returned here need not be special: skipString() tests it again and steps over
    // ordinary ones singly.
    return p;
}

// One past the closing quote of the string that starts at `from`, or -1.
// `plain` tells whether the text between the quotes is the string itself:
// no escapes, and no half of a surrogate pair, which the parser replaces.
int skipString(QStringView text, int from, bool *plain)
{
    const ushort *const begin = reinterpret_cast<const ushort *>(text.data());
    const ushort *const end = begin + text.size();
    bool clean = true;
    for (const ushort *p = begin + from + 1; (p = nextSpecial(p, end)) < end;) {
        const ushort c = *p;
        if (c == '"') {
            *plain = clean;
            return int(p - begin) + 1;
        }
        if (c == '\\') {
            clean = false;
            p += 2;
        } else if (QChar::isHighSurrogate(c) && end - p >= 2 && QChar::isLowSurrogate(p[1])) {
            p += 2;
        } else {
            // A lone surrogate half spoils `plain`; an ordinary character leaves it as it was.
            clean = clean && !QChar::isSurrogate(c);
            ++p;
        }
    }
    return -1;
}

// Up to eight ASCII characters in one number, for switching on a key.
constexpr quint64 packed(QLatin1String key)
{
    // The first character ends up highest: "ab" gives 0x6162. readText() packs the keys it meets
    // in the same way, and the two must agree.
    quint64 value = 0;
    for (int i = 0; i < key.size(); ++i)
        value = value << 8 | uchar(key.data()[i]);
    return value;
}

inline bool isDelimiter(ushort c)
{
    // Zero counts as a delimiter because charAt() gives it past the end.
    return c == ',' || c == '}' || c == ']' || c == 0 || isBlank(c);
}

} // namespace

TzMessageFields::TzMessageFields(const QJsonObject &object)
    : m_object(object)
{
    readAllFromObject();
}

TzMessageFields::TzMessageFields(const QJsonArray &array, int row, QStringView frame, int from)
    : m_array(&array)
    , m_row(row)
    , m_fetched(false)
{
    const bool objectText = charAt(frame, from) == '{';
    m_textRead = objectText && readText(frame, from);
    if (m_textRead)
        return;
    // A text read that failed may have stored some members already; this overwrites them all, so
    // the two sources never mix.
    readAllFromObject();
    // Past an element that is no object, the frame's text can still be followed.
    m_end = objectText ? -1 : skipValue(frame, from);
}

void TzMessageFields::readAllFromObject()
{
    // Members the object lacks are marked too: their lookup gives an undefined value, which reads
    // as an empty string or 0.
    m_members.fill(Member{Kind::Object, 0, QStringView()});
}

void TzMessageFields::fetchElement() const
{
    // Fields built from an object start out as fetched, so the null m_array is not touched for
    // them.
    if (m_fetched)
        return;
    m_fetched = true;
    const QJsonValue element = m_array->at(m_row);
    m_isObject = element.isObject();
    // An element that is no object gives an empty one here, and all its members read as missing.
    m_object = element.toObject();
}

bool TzMessageFields::isObject() const
{
    if (m_textRead)
        return true;
    fetchElement();
    return m_isObject;
}

const QJsonObject &TzMessageFields::object() const
{
    fetchElement();
    return m_object;
}

// Walks the object as key, colon, value, then comma or closing brace. False means a form that is
// not followed here, and the constructor then turns to the object. m_end is set only on success.
bool TzMessageFields::readText(QStringView frame, int from)
{
    int at = skipBlanks(frame, from + 1);
    if (charAt(frame, at) == '}') {
        m_end = at + 1;
        return true;
    }
    for (;;) {
        if (charAt(frame, at) != '"')
            return false;
        // Keys are short ASCII words: each is read and packed in one go.
        quint64 key = 0;
        int keyEnd = at + 1;
        for (;; ++keyEnd) {
            const ushort c = charAt(frame, keyEnd);
            // The length is tested before packing, so the ninth position may still hold the
            // closing quote of an eight-character key. A longer key is reset to 0, so that its
            // first characters are not taken for a known one.
            if (c == '"' || c == '\\' || c == 0 || c > 0x7f || keyEnd - at > MaxKeyLength) {
                if (c != '"')
                    key = 0;
                break;
            }
            key = key << 8 | c;
        }
        if (charAt(frame, keyEnd) == '"') {
            ++keyEnd;
        } else {
            bool plain = false;
            // Starts again from the opening quote, since the loop above may have stopped in the
            // middle of the key.
            keyEnd = skipString(frame, at, &plain);
            // A key written with escapes may still name a member: the object knows.
            if (keyEnd < 0 || !plain)
                return false;
        }
        at = skipBlanks(frame, keyEnd);
        if (charAt(frame, at) != ':')
            return false;
        at = skipBlanks(frame, at + 1);

        Member member;
        int valueEnd = -1;
        const ushort first = charAt(frame, at);
        if (first == '"') {
            bool plain = false;
            valueEnd = skipString(frame, at, &plain);
            if (valueEnd < 0)
                return false;
            member.kind = plain ? Kind::Text : Kind::Object;
            // valueEnd is one past the closing quote: "abc" starting at 10 ends at 15, and 15 - 10
            // - 2 leaves 3 characters.
            member.text = frame.mid(at + 1, valueEnd - at - 2);
        } else if (first == '[') {
            valueEnd = skipValue(frame, at);
            if (valueEnd < 0)
                return false;
            member.kind = Kind::Array;
            // Kept unsplit with its brackets; strings() takes it apart when asked.
            member.text = frame.mid(at, valueEnd - at);
        } else {
            // A whole number of up to nine digits reads the same as int and
            // as double; any other number or literal is left to the object.
            // One digit more is read to tell a longer number apart.
            const int digitsFrom = at + (first == '-' ? 1 : 0);
            int digitsEnd = digitsFrom;
            qint64 number = 0;
            ushort c = 0;
            while ((c = charAt(frame, digitsEnd)) >= '0' && c <= '9' && digitsEnd - digitsFrom <= MaxDigits) {
                number = number * 10 + (c - '0');
                ++digitsEnd;
            }
            const int digits = digitsEnd - digitsFrom;
            // 123456789 is taken. 1234567890 leaves the loop with ten digits and goes to the
            // object, as do 12.5 and 1e3, where the digits are not followed by a delimiter.
            if (digits > 0 && digits <= MaxDigits && isDelimiter(c)) {
                member.kind = Kind::Number;
                member.number = int(first == '-' ? -number : number);
                valueEnd = digitsEnd;
            } else {
                member.kind = Kind::Object;
                // Nested objects, true and null have no digits and come here as well; only their
                // end is needed.
                valueEnd = skipValue(frame, at);
            }
        }
        if (valueEnd < 0)
            return false;

        bool known = false;
        const Field field = fieldOf(key, &known);
        if (known) {
            // The parser keeps one of a repeated key's values: ask it which.
            if (m_members[field].kind != Kind::Absent)
                member = Member{Kind::Object, 0, QStringView()};
            // Once a repeated key has made the member Object, it stays so however often the key
            // comes again.
            m_members[field] = member;
        }

        at = skipBlanks(frame, valueEnd);
        const ushort next = charAt(frame, at);
        if (next == '}') {
            m_end = at + 1;
            return true;
        }
        if (next != ',')
            return false;
        at = skipBlanks(frame, at + 1);
    }
}

TzMessageFields::Field TzMessageFields::fieldOf(quint64 key, bool *known)
{
    // A switch: every member of every message is looked up here.
    *known = true;
    // Two keys that packed to the same number would not compile, as case labels must differ.
    switch (key) {
    case packed(TzKey::Content):
        return Content;
    case packed(TzKey::ContentType):
        return ContentType;
    case packed(TzKey::DeviceType):
        return DeviceType;
    case packed(TzKey::LastUpdate):
        return LastUpdate;
    case packed(TzKey::MessageKind):
        return MessageKind;
    case packed(TzKey::Pid):
        return Pid;
    case packed(TzKey::SeqGood):
        return SeqGood;
    case packed(TzKey::SeqSignal):
        return SeqSignal;
    case packed(TzKey::SeqText):
        return SeqText;
    case packed(TzKey::UserFrom):
        return UserFrom;
    case packed(TzKey::UserFromFlag):
        return UserFromFlag;
    case packed(TzKey::UserFromName):
        return UserFromName;
    case packed(TzKey::UserFromThumb):
        return UserFromThumb;
    case packed(TzKey::UserFromVip):
        return UserFromVip;
    case packed(TzKey::UserTo):
        return UserTo;
    case packed(TzKey::UserToFlag):
        return UserToFlag;
    default:
        *known = false;
        return FieldCount;
    }
}

bool TzMessageFields::isString(Field field) const
{
    // A number, array or absent member is settled by its kind, without fetching the element.
    switch (m_members[field].kind) {
    case Kind::Text:
        return true;
    case Kind::Object:
        return value(field).isString();
    default:
        return false;
    }
}

bool TzMessageFields::isNumber(Field field) const
{
    switch (m_members[field].kind) {
    case Kind::Number:
        return true;
    case Kind::Object:
        return value(field).isDouble();
    default:
        return false;
    }
}

QString TzMessageFields::string(Field field) const
{
    switch (m_members[field].kind) {
    case Kind::Text:
        // Copies the characters, so the result may outlive the frame.
        return m_members[field].text.toString();
    case Kind::Object:
        return value(field).toString();
    default:
        return QString();
    }
}

QStringView TzMessageFields::stringView(Field field, QString *storage) const
{
    if (m_members[field].kind == Kind::Text)
        return m_members[field].text;
    *storage = string(field);
    // This view is valid only while the caller's string lives unchanged.
    return *storage;
}

int TzMessageFields::integer(Field field) const
{
    switch (m_members[field].kind) {
    case Kind::Number:
        return m_members[field].number;
    case Kind::Object:
        return value(field).toInt();
    default:
        return 0;
    }
}

QVarLengthArray<QStringView, 4> TzMessageFields::strings(Field field, QStringList *storage) const
{
    QVarLengthArray<QStringView, 4> views;
    const Member &member = m_members[field];
    if (member.kind == Kind::Array && readStrings(member.text, &views))
        return views;
    // readStrings() may have added some views before it gave up.
    views.clear();
    // The lookup would give an empty array too; returning here saves fetching the element.
    if (member.kind == Kind::Absent)
        return views;
    const QJsonArray array = value(field).toArray();
    storage->clear();
    storage->reserve(array.size());
    // An item that is no string is kept as an empty one, so the positions match the array's.
    for (const QJsonValue &item : array)
        storage->append(item.toString());
    // Views are taken once the list is complete; it must then stay unchanged for as long as they
    // are used.
    for (const QString &text : qAsConst(*storage))
        views.append(text);
    return views;
}

bool TzMessageFields::readStrings(QStringView array, QVarLengthArray<QStringView, 4> *views)
{
    // Position 0 is the opening bracket, which readText() left in the text.
    int at = skipBlanks(array, 1);
    if (charAt(array, at) == ']')
        return true;
    for (;;) {
        if (charAt(array, at) != '"')
            return false;
        bool plain = false;
        const int end = skipString(array, at, &plain);
        // One item with an escape gives up the whole array, so that the views come either all from
        // the frame or all from `storage`.
        if (end < 0 || !plain)
            return false;
        views->append(array.mid(at + 1, end - at - 2));
        at = skipBlanks(array, end);
        if (charAt(array, at) == ']')
            return true;
        if (charAt(array, at) != ',')
            return false;
        at = skipBlanks(array, at + 1);
    }
}

QJsonValue TzMessageFields::value(Field field) const
{
    // After a text read, the first call fetches the element and later ones reuse it.
    return object().value(Keys[field]);
}

int TzMessageFields::firstElement(QStringView frame)
{
    const int at = skipBlanks(frame, 0);
    // For an empty array this is the position of the closing bracket, where skipValue() finds no
    // value and gives -1.
    return charAt(frame, at) == '[' ? skipBlanks(frame, at + 1) : -1;
}

int TzMessageFields::nextElement(QStringView frame, int from)
{
    if (from < 0)
        return -1;
    const int at = skipBlanks(frame, from);
    // After the last element comes a bracket instead of a comma, which ends the walk with -1.
    return charAt(frame, at) == ',' ? skipBlanks(frame, at + 1) : -1;
}

int TzMessageFields::skipValue(QStringView frame, int from)
{
    if (from < 0 || from >= frame.size())
        return -1;
    const ushort first = charAt(frame, from);
    bool plain = false;
    if (first == '"')
        return skipString(frame, from, &plain);
    if (first == '{' || first == '[') {
        // Braces and brackets share one count, and their pairing is not checked, since the text is
        // expected to have been parsed as JSON already. In {"a":[1]} the depth goes 1, 2, 1, 0.
        int depth = 0;
        int at = from;
        while (at < frame.size()) {
            const ushort c = charAt(frame, at);
            // Strings are skipped whole, so that a bracket inside one does not change the depth.
            if (c == '"') {
                at = skipString(frame, at, &plain);
                if (at < 0)
                    return -1;
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0)
                    return at + 1;
            }
            ++at;
        }
        return -1;
    }
    // A number or a literal runs to the next delimiter.
    int at = from;
    for (;;) {
        const ushort c = charAt(frame, at);
        // The end of the text ends the value too. Finding a delimiter at once means there is no
        // value here, hence -1.
        if (c == 0 || c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r')
            return at > from ? at : -1;
        ++at;
    }
}
