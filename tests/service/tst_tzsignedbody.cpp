/*
 * Checks the JSON body sent with a request: its signature, the exact text of its params, the
 * envelope around them and the copy made for the log. The signature covers the params text byte
 * for byte, so the tests compare raw bytes where order and spacing matter and parse the body only
 * for single values. Expected keys come both from fixed results and from a second computation
 * written here. The application version and login UUID set in initTestCase() go into every body,
 * and the envelope test relies on them.
 */
#include "service/tzsignedbody.h"

#include "core/kvconfig.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The "params" text as it stands inside the body.
QByteArray rawParams(const QByteArray &body)
{
    // The marker "params": with its quotes and colon is 9 characters long. The end is found by the
    // time member that follows, so params used with this helper must not contain a time member of
    // their own after another one.
    const int start = body.indexOf("\"params\":") + 9;
    const int end = body.indexOf(",\"time\":");
    return body.mid(start, end - start);
}

QByteArray independentKey(const QByteArray &params, qint32 time)
{
    // Hashed twice: the second MD5 runs over the 32 hex digits of the first, not over its 16 raw
    // bytes.
    const QByteArray first =
        QCryptographicHash::hash(params + QByteArray::number(time) + "wq5837261", QCryptographicHash::Md5).toHex();
    return QCryptographicHash::hash(first, QCryptographicHash::Md5).toHex();
}

} // namespace

class TestTzSignedBody : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        KvConfig::instance()->setLoginUUID(QStringLiteral("3f0c2d1e-login-uuid"));
    }

    // clang-format off
    void knownSignatures_data()
    {
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<QByteArray>("key");
        // The envelope test expects this same key again, as it signs the same params at the same
        // time, 1700000000.
        QTest::newRow("plan") << QByteArray(R"({"planId":5})") << QByteArray("44720a4199bfeab5d99637046eee1f81");
        QTest::newRow("empty") << QByteArray("{}") << QByteArray("6d41ad332f6623203d594cebad01db96");
        QTest::newRow("month") << QByteArray(R"({"month":3,"userId":"123","year":2024})")
                               << QByteArray("3dcba2567bd428bdc3f38dbe6023cbdc");
    }
    // clang-format on

    void knownSignatures()
    {
        QFETCH(QByteArray, params);
        QFETCH(QByteArray, key);
        QCOMPARE(SignRequestParams(params, 1700000000), key);
    }

    // The params text is compact, sorted by key, and is exactly what is signed.
    // clang-format off
    void paramsText_data()
    {
        QTest::addColumn<TzRequestParams>("params");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("one int") << TzRequestParams{{"planId", 5}} << QByteArray(R"({"planId":5})");
        QTest::newRow("sorted") << TzRequestParams{{"b", 1}, {"a", "x"}} << QByteArray(R"({"a":"x","b":1})");
        // Keys are ordered by character code, not by alphabet: Z is 0x5A and comes before a, 0x61.
        QTest::newRow("upper case first") << TzRequestParams{{"alpha", 1}, {"Zeta", 2}}
                                          << QByteArray(R"({"Zeta":2,"alpha":1})");
        QTest::newRow("string id") << TzRequestParams{{"userId", "123"}, {"year", 2024}, {"month", 3}}
                                   << QByteArray(R"({"month":3,"userId":"123","year":2024})");
        // Sorting applies to the keys; the array keeps its order, and the slash in v/w is not
        // escaped.
        QTest::newRow("nested") << TzRequestParams{{"data", QJsonArray{1, "b"}}, {"content", QJsonObject{{"k", "v/w"}}}}
                                << QByteArray(R"({"content":{"k":"v/w"},"data":[1,"b"]})");
        QTest::newRow("chinese") << TzRequestParams{{"content", QStringLiteral("你好")}}
                                 << QStringLiteral(R"({"content":"你好"})").toUtf8();
        QTest::newRow("empty") << TzRequestParams{} << QByteArray("{}");
    }
    // clang-format on

    void paramsText()
    {
        QFETCH(TzRequestParams, params);
        QFETCH(QByteArray, text);
        const QByteArray body = BuildSignedBody(QStringLiteral("tok"), params, 1700000000);
        // Compared as bytes, because parsing would hide a change in spacing or key order.
        QCOMPARE(rawParams(body), text);
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        QCOMPARE(object.value("key").toString().toLatin1(), independentKey(text, 1700000000));
        QCOMPARE(object.value("time").toInt(), 1700000000);
    }

    void envelope()
    {
        KvConfig::setString("UserData", "uid", "10001");
        const QByteArray body = BuildSignedBody(QStringLiteral("the-token"), {{"planId", 5}}, 1700000000);
        // The envelope's keys are sorted too, which puts dinfo first and v last, so the start and
        // the end of the body can be compared as fixed text.
        QVERIFY(
            body.startsWith(R"({"dinfo":{"cv":"1.2.3","cvc":0,"d":"","imei":"3f0c2d1e-login-uuid","imsi":"","ip":"")"));
        QVERIFY(body.endsWith(R"(,"time":1700000000,"token":"the-token","u":"p","v":"1.2.3"})"));
        QVERIFY(body.contains(R"("key":"44720a4199bfeab5d99637046eee1f81","params":{"planId":5})"));
        const QJsonObject dinfo = QJsonDocument::fromJson(body).object().value("dinfo").toObject();
        QCOMPARE(dinfo.size(), 20);
        // Stored as the text "10001", the uid is sent as a number; toInt() would give 0 for a
        // string.
        QCOMPARE(dinfo.value("uid").toInt(), 10001);
        QCOMPARE(dinfo.value("os").toString(), QStringLiteral("p"));
        // None of the values used here contains a blank, so a blank could only come from
        // formatting.
        QVERIFY(!body.contains(' '));
    }

    // clang-format off
    void uidThatIsNoNumberIsZero_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::newRow("empty") << QString();
        QTest::newRow("text") << QStringLiteral("abc");
    }
    // clang-format on

    void uidThatIsNoNumberIsZero()
    {
        QFETCH(QString, uid);
        KvConfig::setString("UserData", "uid", uid);
        const QByteArray body = BuildSignedBody(QString(), {}, 1);
        // Compared as a JSON value, since toInt() would also give 0 for a missing uid or one sent
        // as text.
        QCOMPARE(QJsonDocument::fromJson(body).object().value("dinfo").toObject().value("uid"), QJsonValue(0));
    }

    void secretsAreMaskedForTheLogOnly()
    {
        const QByteArray body = BuildSignedBody(QString(), {{"name", "t"}, {"password", "hunter2"}}, 1);
        const QString logged = MaskedRequestBody(body);
        // Looked at after the masking, to show that the body to be sent still holds the password.
        QVERIFY(body.contains("hunter2"));
        QVERIFY(!logged.contains("hunter2"));
        // The seven characters of the password become six stars, so the mask does not show its
        // length.
        QVERIFY(logged.contains(R"("password":"******")"));
        const QByteArray sms = BuildSignedBody(QString(), {{"verifyCode", "864209"}}, 1);
        QVERIFY(!MaskedRequestBody(sms).contains("864209"));
        const QByteArray picture = BuildSignedBody(QString(), {{"mobile", "1"}, {"imgCode", "qz7w"}}, 1);
        QVERIFY(!MaskedRequestBody(picture).contains("qz7w"));
        // The account token travels at the top and as a command's parameter.
        const QByteArray command = BuildSignedBody("7a3f9c21e8d6", {{"userToken", "7a3f9c21e8d6"}, {"type", 1}}, 1);
        QVERIFY(command.contains("7a3f9c21e8d6"));
        // The token stands in the body twice, and one place left unmasked would be enough to fail
        // this.
        QVERIFY(!MaskedRequestBody(command).contains("7a3f9c21e8d6"));
        const QByteArray plain = BuildSignedBody(QString(), {{"planId", 5}}, 1);
        // With nothing to hide, the log shows the body unchanged, in the same order and spacing.
        QCOMPARE(MaskedRequestBody(plain), QString::fromUtf8(plain));
    }
};

QTEST_GUILESS_MAIN(TestTzSignedBody)
#include "tst_tzsignedbody.moc"
