#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <array>

// The members of one channel message that the client reads.
//
// A message is a QJsonObject, but QJsonObject::value() searches the keys
// again on every call and copies each string out of the document's storage;
// a chat line reads ten members, and with a class chatting those lookups
// took a sixth of the time spent on each frame. So when the frame's text is
// at hand, the members are read once, straight from the text the object was
// parsed from. Whatever the text holds in a form that would need decoding
// (escapes, fractions, nested values) is read from the object instead, so
// every accessor answers exactly as the object's QJsonValue would.
class TzMessageFields
{
public:
    enum Field : quint8 {
        Content,
        ContentType,
        DeviceType,
        LastUpdate,
        MessageKind,
        Pid,
        SeqGood,
        SeqSignal,
        SeqText,
        UserFrom,
        UserFromFlag,
        UserFromName,
        UserFromThumb,
        UserFromVip,
        UserTo,
        UserToFlag,
        FieldCount
    };

    // Reads every member from the object.
    explicit TzMessageFields(const QJsonObject &object);
    // Reads element `row` of a frame's array from its source text, which
    // starts at `from` in `frame`: the text QJsonDocument parsed the array
    // from. The element itself is only fetched when something needs it; the
    // array must outlive these fields.
    TzMessageFields(const QJsonArray &array, int row, QStringView frame, int from);

    // One past the element's text in the frame, or -1 when it was not found
    // (the rest of the frame is then read from its elements).
    int end() const { return m_end; }
    bool isObject() const;

    // As the object's QJsonValue: isString(), isDouble(), toString(), toInt().
    bool isString(Field field) const;
    bool isNumber(Field field) const;
    QString string(Field field) const;
    int integer(Field field) const;
    // The member's string without a copy where the frame holds it as it is;
    // else it is decoded into `storage`, which the view then refers to.
    QStringView stringView(Field field, QString *storage) const;
    // The strings of an array member, as toArray() and each element's
    // toString() give them: views of the frame where it holds them as they
    // are, else of copies kept in `storage`.
    QVarLengthArray<QStringView, 4> strings(Field field, QStringList *storage) const;
    // The member as a value always comes from the object.
    QJsonValue value(Field field) const;

    const QJsonObject &object() const;

    // Walking a frame's array: where its first element starts, where the
    // element after the one ending at `from` starts, and one past the value
    // that starts at `from`. Each gives -1 when the text does not go on so,
    // and takes -1 for a position that was not found.
    static int firstElement(QStringView frame);
    static int nextElement(QStringView frame, int from);
    static int skipValue(QStringView frame, int from);

private:
    // How a member is read: not there, a string or a small number or an
    // array of the frame's text, or from the parsed object.
    enum class Kind : quint8 { Absent, Text, Number, Array, Object };
    struct Member
    {
        Kind kind = Kind::Absent;
        int number = 0;
        QStringView text;
    };

    bool readText(QStringView frame, int from);
    void readAllFromObject();
    // Keys are known by their characters packed into a number, eight at most.
    static constexpr int MaxKeyLength = 8;
    // Whole numbers this long or shorter fit an int either way.
    static constexpr int MaxDigits = 9;
    static Field fieldOf(quint64 key, bool *known);
    static bool readStrings(QStringView array, QVarLengthArray<QStringView, 4> *views);

    void fetchElement() const;

    std::array<Member, FieldCount> m_members;
    int m_end = -1;
    bool m_textRead = false;
    const QJsonArray *m_array = nullptr;
    int m_row = -1;
    mutable bool m_fetched = true;
    mutable bool m_isObject = true;
    mutable QJsonObject m_object;
};
