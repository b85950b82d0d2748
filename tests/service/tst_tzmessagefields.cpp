// Reading a channel message's members straight from the frame's text must
// give exactly what the parsed object gives, whatever the text holds: the
// text is only a shortcut for what it holds as it is.

#include "service/tzmessagefields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <functional>

namespace {

using Field = TzMessageFields::Field;

// Indexed by the number of a Field, so the order must follow that enum. A key out of place would
// compare one member with another's value.
const char *const KeyNames[TzMessageFields::FieldCount] = {"c",  "ct", "dt", "lu", "mt",  "pid",  "sg",     "ss",
                                                          "st", "uf", "uff", "uf_n", "uf_t", "uf_vip", "ut", "uft"};

// Gives an empty list for anything that is no array, and an empty string for each item that is no
// string: [1,"red",null] becomes "", "red", "". The overload below must produce the same list from
// the fields.
QStringList stringsOf(const QJsonValue &value)
{
    QStringList strings;
    for (const QJsonValue &item : value.toArray())
        strings << item.toString();
    return strings;
}

QStringList stringsOf(const TzMessageFields &fields, Field field)
{
    // Declared outside the loop because the views may refer to strings kept here, so it has to
    // outlive them.
    QStringList storage;
    QStringList strings;
    for (const QStringView view : fields.strings(field, &storage))
        strings << view.toString();
    return strings;
}

// Every member of `fields` against the parsed object's value of its key.
void compareWithObject(const TzMessageFields &fields, const QJsonObject &object, int row)
{
    for (int index = 0; index < TzMessageFields::FieldCount; ++index) {
        const auto field = Field(index);
        // A key the object lacks gives an undefined value: neither string nor number, with empty
        // text and 0 as integer. The fields must answer the same for a member that is not there.
        const QJsonValue expected = object.value(QLatin1String(KeyNames[index]));
        const QByteArray where = "row " + QByteArray::number(row) + ", key " + KeyNames[index];
        // A failing QVERIFY2 returns from this helper only. The calling test goes on, which is why
        // callers ask currentTestFailed() afterwards.
        QVERIFY2(fields.isString(field) == expected.isString(), where);
        QVERIFY2(fields.isNumber(field) == expected.isDouble(), where);
        QVERIFY2(fields.string(field) == expected.toString(), where);
        // toInt() gives 0 for what is no whole number within int: 1.5, 3000000000 and the text
        // "100012" all read as 0 here.
        QVERIFY2(fields.integer(field) == expected.toInt(), where);
        QString storage;
        QVERIFY2(fields.stringView(field, &storage) == expected.toString(), where);
        QVERIFY2(stringsOf(fields, field) == stringsOf(expected), where);
        QVERIFY2(fields.value(field) == expected, where);
    }
}

} // namespace

class TestTzMessageFields : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithTheParsedObject_data();
    void agreesWithTheParsedObject();
    void randomFramesAgree();
    void plainMessagesAreReadFromTheText();
    void objectOnlyFieldsAgree();
};

void TestTzMessageFields::agreesWithTheParsedObject_data()
{
    QTest::addColumn<QString>("frame");

    QTest::newRow("chat line") << QStringLiteral(
        R"([{"c":"老师，这道题的答案是不是 12？","dt":1,"lu":"2024-05-06 10:00:00","mt":"text","pid":7001,"st":12,)"
        R"("uf":100012,"uf_n":"学生12","uf_t":"http://127.0.0.1:18080/pictures/s.png","uf_vip":["red","bubble"],"uff":"1a2b3"}])");
    QTest::newRow("signal and praise") << QStringLiteral(
        R"([{"mt":"signal","ct":1006,"c":"online","uf":100001,"uff":"0f00d","ss":41,"uft":"","ut":0},)"
        R"({"mt":"good","ct":100,"c":"1","uf":10001,"uff":"7a3f9","ut":100007,"sg":9}])");
    QTest::newRow("blanks everywhere") << QStringLiteral(
        "\n[ {\t\"mt\" :\r\n \"text\" , \"st\" : 7 ,\"c\": \"hi\" , \"uf_vip\" : [ \"red\" , \"teacher\" ] } , { } ]\n");
    QTest::newRow("escapes") << QStringLiteral(
        R"([{"mt":"text","c":"a \"quoted\" \\ line\nnext \u4e2d \/","uf_n":"\u5b66\u751f","uf_vip":["re\u0064"],"st":1}])");
    QTest::newRow("escaped lone surrogate") << QStringLiteral(R"([{"c":"x\ud800y","uf_n":"\udc00"}])");
    // Half a pair as the socket could hand it over: the UTF-8 the parser reads has a replacement.
    QTest::newRow("lone surrogate") << QStringLiteral("[{\"c\":\"a") + QChar(0xd800) + QStringLiteral("b\",\"uf_n\":\"")
            + QChar(0xdc00) + QStringLiteral("\",\"uf_vip\":[\"") + QChar(0xdbff) + QStringLiteral("\"]}]");
    QTest::newRow("emoji") << QStringLiteral("[{\"c\":\"好 \xF0\x9F\x98\x80 好\",\"uf_n\":\"\xF0\x9F\x8C\xB8\"}]");
    // As integers, 1e3 must read as 1000 and 12.0 as 12, while 3000000000 and 1.5 must read as 0.
    QTest::newRow("numbers") << QStringLiteral(
        R"([{"st":0,"ss":-5,"sg":123456789,"uf":1234567890,"ut":3000000000,"dt":1.5,"ct":1e3,"pid":-0,"uff":12.0}])");
    // The number of digits alone does not decide whether a value fits: -1234567890 and 9999999999
    // both have ten, but only the first is an int, and the second gives 0.
    QTest::newRow("long numbers") << QStringLiteral(
        R"([{"st":-123456789,"ss":-1234567890,"sg":9999999999,"uf":99999999999999999999,"ut":0}])");
    QTest::newRow("numbers as text") << QStringLiteral(R"([{"uf":"100012","ct":"1006","st":"","c":12,"uff":null}])");
    QTest::newRow("literals") << QStringLiteral(R"([{"c":true,"ct":false,"dt":null,"mt":"signal"}])");
    // Brackets and quotes inside strings must not count as structure. A reader that ended the
    // first message at the bracket in "}]\"{[" would look for the second one in the wrong place.
    QTest::newRow("nested content") << QStringLiteral(
        R"([{"c":{"a":[1,{"b":"}]\"{["}],"d":{}},"ct":1500,"uf_vip":[["red"],{"x":"]"}],"mt":"signal"},{"mt":"text"}])");
    QTest::newRow("marks that are no plain strings") << QStringLiteral(
        R"([{"uf_vip":[1,"red",null]},{"uf_vip":"red"},{"uf_vip":[]},{"uf_vip":{"red":1}}])");
    // The parsed object keeps one value per key, and the fields must settle on the same one.
    QTest::newRow("repeated key") << QStringLiteral(R"([{"mt":"text","mt":"signal","st":1,"st":2}])");
    // Once unescaped, these keys are mt and c, so comparing the raw letters of a key would miss
    // both members.
    QTest::newRow("escaped key") << QStringLiteral(R"([{"m\u0074":"text","\u0063":"hidden","st":3}])");
    // Some of these keys begin with one of ours or are cut from a longer one, so a match on a
    // prefix would take "gold" for the value of uf_vip.
    QTest::newRow("keys that are none of ours") << QStringLiteral(
        R"([{"uf_vip_level":"gold","ctx":"x","学生":"y","mt":"text","":"empty","uf_vip_":"z"}])");
    // Every element takes a row, objects or not. The second is a string that holds the text of a
    // message and must not be read as one.
    QTest::newRow("elements that are no objects") << QStringLiteral(
        R"([1,"{\"mt\":\"text\"}",[{"mt":"x"}],null,{"mt":"signal","ct":1002},true,-2.5e3,{"mt":"text","st":4}])");
    QTest::newRow("empty array") << QStringLiteral("[]");
}

void TestTzMessageFields::agreesWithTheParsedObject()
{
    QFETCH(QString, frame);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(frame.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray array = document.array();

    // The position in the text and the row in the array must move together: firstElement() gives
    // the start of row 0, and the end of each row leads to the start of the next.
    int at = TzMessageFields::firstElement(frame);
    for (int row = 0; row < array.size(); ++row) {
        const TzMessageFields fields(array, row, frame, at);
        // Moved on before the check for an object, since the continue below would otherwise leave
        // the position at the element just passed.
        at = TzMessageFields::nextElement(frame, fields.end());
        QCOMPARE(fields.isObject(), array.at(row).isObject());
        if (!fields.isObject())
            continue;
        QCOMPARE(fields.object(), array.at(row).toObject());
        compareWithObject(fields, array.at(row).toObject(), row);
        // Stops at the first row that differs, as the failed check inside the helper does not end
        // this test.
        if (QTest::currentTestFailed())
            return;
    }
}

// Frames put together from the pieces that trip a reader: our keys and
// others, repeated keys, every kind of value, escapes, surrogates, blanks.
void TestTzMessageFields::randomFramesAgree()
{
    // A fixed seed gives the same sequence of choices on each run, so a frame that fails can be
    // met again.
    QRandomGenerator random(20261212);
    const auto pick = [&random](const QStringList &choices) { return choices.at(random.bounded(choices.size())); };
    const QStringList keys = {"c", "ct", "dt", "lu", "mt", "pid", "sg", "ss", "st", "uf", "uff", "uf_n", "uf_t",
                              "uf_vip", "ut", "uft", "uf_vip_level", "x", "学", "m\\u0074", "c\\\\", ""};
    // Each piece brings its own quotes, because it is pasted into the frame as it is.
    const QStringList texts = {"\"\"", "\"text\"", "\"学生 12\"", "\"a\\\"b\"", "\"\\u4e2d\"", "\"\\ud83d\\ude00\"",
                               "\"😀\"", "\"}]\"", "\"{[,:\"", "\"\\\\\"", "\"\\n\""};
    const QStringList scalars = {"0", "-1", "7", "123456789", "1234567890", "-2147483648", "1.5", "2e2", "-0",
                                 "true", "false", "null"};
    // The empty string stands here three times so that three picks in seven add no blank.
    const QStringList blanks = {"", "", "", " ", "\n", "\t ", "\r\n"};

    std::function<QString(int)> value = [&](int depth) -> QString {
        // Past depth 2 only the first two cases can be drawn, texts and scalars, which ends the
        // recursion. Calls from the frame start at depth 1, so arrays and objects nest at most two
        // deep inside a member.
        switch (random.bounded(depth > 2 ? 2 : 4)) {
        case 0:
            return pick(texts);
        case 1:
            return pick(scalars);
        case 2: {
            QStringList items;
            for (int i = random.bounded(4); i > 0; --i)
                items << pick(blanks) + value(depth + 1) + pick(blanks);
            return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        default: {
            QStringList members;
            for (int i = random.bounded(4); i > 0; --i)
                members << QLatin1Char('"') + pick(keys) + QStringLiteral("\":") + pick(blanks) + value(depth + 1);
            return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
        }
        }
    };

    // These two counts guard the test itself: if nearly all messages fell back to the parsed
    // object, the comparisons would say little about the text reader. With 700 objects, at least
    // 234 must have been read from the text.
    int objects = 0;
    int readFromText = 0;
    for (int round = 0; round < 300; ++round) {
        QStringList elements;
        // The upper bound is excluded, so a frame has one to four elements.
        for (int element = random.bounded(1, 5); element > 0; --element) {
            // About one element in six is any value at all, often no object, to test that the
            // position still finds the element after it.
            if (random.bounded(6) == 0) {
                elements << value(1);
                continue;
            }
            QStringList members;
            // Up to 13 members drawn from 22 keys, with nothing to keep a key from coming twice,
            // so repeated keys turn up by themselves.
            for (int i = random.bounded(14); i > 0; --i)
                members << pick(blanks) + QLatin1Char('"') + pick(keys) + QLatin1Char('"') + pick(blanks)
                        + QLatin1Char(':') + pick(blanks) + value(1) + pick(blanks);
            elements << pick(blanks) + QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
        }
        const QString frame = QLatin1Char('[') + elements.join(QLatin1Char(',')) + QLatin1Char(']');
        QJsonParseError error;
        const QJsonArray array = QJsonDocument::fromJson(frame.toUtf8(), &error).array();
        // A frame the parser refused would give an empty array, and the loop below would pass
        // without comparing anything.
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(frame));

        int at = TzMessageFields::firstElement(frame);
        for (int row = 0; row < array.size(); ++row) {
            const TzMessageFields fields(array, row, frame, at);
            at = TzMessageFields::nextElement(frame, fields.end());
            QVERIFY2(fields.isObject() == array.at(row).isObject(), qPrintable(frame));
            if (!fields.isObject())
                continue;
            ++objects;
            // end() is -1 for a message taken from the parsed object. One read from the text ends
            // past the opening bracket, so its end is above 0.
            if (fields.end() > 0)
                ++readFromText;
            compareWithObject(fields, array.at(row).toObject(), row);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(frame));
        }
    }
    // Escaped keys send a message, and the rest of its frame, to the parsed
    // objects; the others must have been read from the text.
    QVERIFY2(readFromText * 3 > objects, qPrintable(QStringLiteral("%1 of %2").arg(readFromText).arg(objects)));
}

void TestTzMessageFields::plainMessagesAreReadFromTheText()
{
    // Without the shortcut taken, the comparisons above would hold trivially.
    const QString frame = QStringLiteral(
        R"([{"mt":"text","c":"你好 😀","st":7,"uf":-3,"uf_vip":["red"]}, 5, {"mt":"signal","ct":1006,"c":"online"}])");
    const QJsonArray array = QJsonDocument::fromJson(frame.toUtf8()).array();
    int at = TzMessageFields::firstElement(frame);
    // Index 0 is the opening bracket; the first message starts right after it.
    QCOMPARE(at, 1);
    const TzMessageFields chat(array, 0, frame, at);
    // The end is the index just past the closing brace, here that of the comma.
    QCOMPARE(chat.end(), frame.indexOf(QLatin1String(", 5")));
    QString storage;
    const QStringView text = chat.stringView(TzMessageFields::Content, &storage);
    // Storage left untouched, and a view starting at the frame's own characters, together show
    // that the content was not copied.
    QVERIFY(storage.isNull());
    QCOMPARE(text.data(), frame.constData() + frame.indexOf(QStringLiteral("你好")));
    QCOMPARE(chat.integer(TzMessageFields::UserFrom), -3);

    at = TzMessageFields::nextElement(frame, chat.end());
    const TzMessageFields number(array, 1, frame, at);
    // An element that is no object still has an end in the text, and without it the signal after
    // it could not be found.
    QVERIFY(!number.isObject());
    at = TzMessageFields::nextElement(frame, number.end());
    const TzMessageFields signal(array, 2, frame, at);
    // Just past the last message stands the closing bracket, the last character of the frame. From
    // there nextElement() has nothing more to give and returns -1.
    QCOMPARE(signal.end(), frame.size() - 1);
    QCOMPARE(signal.integer(TzMessageFields::ContentType), 1006);
    QCOMPARE(TzMessageFields::nextElement(frame, signal.end()), -1);

    // Text cut short inside a string or an array is not read either.
    for (const int cut : {frame.indexOf(QStringLiteral("你好")), frame.indexOf(QStringLiteral("\"red"))}) {
        // The first cut falls where the content begins, the second just before the mark in uf_vip.
        // The array is still the whole one, so both members can be answered from it.
        const TzMessageFields cutShort(array, 0, frame.left(cut), 1);
        QCOMPARE(cutShort.end(), -1);
        QCOMPARE(cutShort.string(TzMessageFields::Content), QStringLiteral("你好 😀"));
        // At the second cut the text still holds uf, but a message that cannot be read to its end
        // is taken from the object as a whole.
        QCOMPARE(cutShort.integer(TzMessageFields::UserFrom), -3);
    }

    // A frame whose text is not the parsed array's is not followed: every
    // member then comes from the parsed object.
    const TzMessageFields unread(array, 0, QStringView(), TzMessageFields::firstElement(QStringView()));
    QCOMPARE(unread.end(), -1);
    QCOMPARE(unread.string(TzMessageFields::Content), QStringLiteral("你好 😀"));
    QCOMPARE(unread.integer(TzMessageFields::SeqText), 7);
}

void TestTzMessageFields::objectOnlyFieldsAgree()
{
    const QJsonObject object = QJsonDocument::fromJson(
        R"({"mt":"signal","ct":1002,"c":"ask","uf":5,"uff":"0a0b0","uf_vip":["red",2],"dt":"1"})").object();
    // Built from an object alone, with no frame and no position, the fields must give the same
    // answers as those read from a text.
    const TzMessageFields fields(object);
    QVERIFY(fields.isObject());
    QCOMPARE(fields.object(), object);
    compareWithObject(fields, object, 0);
}

QTEST_GUILESS_MAIN(TestTzMessageFields)
#include "tst_tzmessagefields.moc"
