/*
 * Checks how a JSON value of any kind becomes an int under each number rule. The table-driven test
 * holds one expected result per rule for every value, so a change to one rule shows up beside the
 * other two. A second test takes its values from parsed text, where a number may be written with
 * an exponent or be absent. Whatever a rule does not accept reads as 0.
 */
#include "service/tzjsonfields.h"

#include <QJsonArray>
#include <QtTest>

using TzJson::NumberRule;

// Each row reads one value by the three rules: text or a whole number (the
// channel and the red packets), text or a number cut to its whole part (the
// course pages), and a whole number only (the month's lessons).
class TestTzJsonFields : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void intValue_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("textOrWhole");
        QTest::addColumn<int>("textOrTruncated");
        QTest::addColumn<int>("wholeOnly");

        QTest::newRow("whole number") << QJsonValue(12) << 12 << 12 << 12;
        QTest::newRow("negative number") << QJsonValue(-7) << -7 << -7 << -7;
        QTest::newRow("fraction") << QJsonValue(12.5) << 0 << 12 << 0;
        QTest::newRow("negative fraction") << QJsonValue(-12.9) << 0 << -12 << 0;
        QTest::newRow("largest int") << QJsonValue(2147483647.0) << 2147483647 << 2147483647 << 2147483647;
        // The LL suffix is needed because the minus applies to 2147483648, which does not fit an
        // int by itself.
        QTest::newRow("smallest int") << QJsonValue(-2147483648.0) << int(-2147483648LL) << int(-2147483648LL)
                                      << int(-2147483648LL);
        QTest::newRow("beyond int") << QJsonValue(3e9) << 0 << 0 << 0;
        // The value lies above the largest int, but its whole part does not. Cut to 2147483647 it
        // fits, while 3e9 in the row above is still too large after the cut and gives 0.
        QTest::newRow("beyond int, with a fraction") << QJsonValue(2147483647.5) << 0 << 2147483647 << 0;
        QTest::newRow("decimal text") << QJsonValue(QStringLiteral("12")) << 12 << 12 << 0;
        QTest::newRow("negative text") << QJsonValue(QStringLiteral("-4")) << -4 << -4 << 0;
        QTest::newRow("text with white space") << QJsonValue(QStringLiteral(" 7\n")) << 7 << 7 << 0;
        // Only numbers are cut to their whole part: the number 12.5 gives 12 under the truncating
        // rule, the text "12.5" gives 0.
        QTest::newRow("text of a fraction") << QJsonValue(QStringLiteral("12.5")) << 0 << 0 << 0;
        QTest::newRow("hexadecimal text") << QJsonValue(QStringLiteral("0x10")) << 0 << 0 << 0;
        QTest::newRow("text beyond int") << QJsonValue(QStringLiteral("3000000000")) << 0 << 0 << 0;
        QTest::newRow("other text") << QJsonValue(QStringLiteral("abc")) << 0 << 0 << 0;
        QTest::newRow("empty text") << QJsonValue(QString()) << 0 << 0 << 0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0 << 0 << 0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0 << 0 << 0;
        QTest::newRow("true") << QJsonValue(true) << 0 << 0 << 0;
        QTest::newRow("array") << QJsonValue(QJsonArray{1}) << 0 << 0 << 0;
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << 0 << 0 << 0;
    }
    // clang-format on

    void intValue()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, textOrWhole);
        QFETCH(int, textOrTruncated);
        QFETCH(int, wholeOnly);

        // Called without a rule, the function must behave as with TextOrWhole, which the next line
        // names.
        QCOMPARE(TzJson::intValue(value), textOrWhole);
        QCOMPARE(TzJson::intValue(value, NumberRule::TextOrWhole), textOrWhole);
        QCOMPARE(TzJson::intValue(value, NumberRule::TextOrTruncated), textOrTruncated);
        QCOMPARE(TzJson::intValue(value, NumberRule::WholeOnly), wholeOnly);
    }

    // A number read from a whole reply, as the callers meet it.
    void intValueFromParsedReply()
    {
        const QJsonObject reply = QJsonDocument::fromJson(R"({"id":"42","n":42,"f":4.2e1,"half":42.5})").object();
        QCOMPARE(TzJson::intValue(reply.value("id")), 42);
        QCOMPARE(TzJson::intValue(reply.value("n"), NumberRule::WholeOnly), 42);
        // Whole is judged by value, not by spelling: 4.2e1 is 42 and passes the strictest rule.
        QCOMPARE(TzJson::intValue(reply.value("f"), NumberRule::WholeOnly), 42);
        QCOMPARE(TzJson::intValue(reply.value("half"), NumberRule::TextOrTruncated), 42);
        QCOMPARE(TzJson::intValue(reply.value("absent"), NumberRule::TextOrTruncated), 0);
    }
};

QTEST_GUILESS_MAIN(TestTzJsonFields)
#include "tst_tzjsonfields.moc"
