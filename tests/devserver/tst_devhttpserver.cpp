#include "devserver/devlogmask.h"
#include "devserver/devpictures.h"
#include "devserver/devserver.h"
#include "devserver/devsignedrequest.h"

#include "expectnothing.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>

namespace {

// Joins the text by hand so that the params in the body are byte for byte those that were signed;
// passing them through a JSON writer could reorder or respace them and break the key. The time
// goes into both the signature and the body, so the two agree.
QByteArray signedBody(const QByteArray &params, const QByteArray &time = "1700000000")
{
    return R"({"dinfo":{"imei":"x"},"key":")" + DevSignedRequest::sign(params, time) + R"(","params":)" + params
        + R"(,"time":)" + time + R"(,"token":"t","u":"p","v":"1.0.0"})";
}

// Content-Length is the body's size in bytes, not characters, which matters once the params hold
// Chinese text.
QByteArray post(const QString &path, const QByteArray &body)
{
    return "POST " + path.toUtf8()
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
          "Content-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Waits for bytes while the event loop runs, so the in-process server can answer.
bool waitForBytes(QTcpSocket &socket)
{
    return QTest::qWaitFor([&socket] { return socket.bytesAvailable() > 0; }, 3000);
}

// Reads one response off the socket: status and body.
bool readResponse(QTcpSocket &socket, int *status, QByteArray *body)
{
    // Bytes of the next response may have come with the previous one.
    QByteArray data = socket.property("rest").toByteArray();
    int headerEnd = -1;
    // The blank line that ends the headers may arrive in pieces, so the whole buffer is searched
    // again after each read.
    while ((headerEnd = data.indexOf("\r\n\r\n")) < 0) {
        if (!waitForBytes(socket))
            return false;
        data += socket.readAll();
    }
    *status = data.mid(9, 3).toInt();
    // Header names may come in any case, so the name is looked up in a lower-case copy, whose
    // positions match the original. 15 is the length of "content-length:"; for "Content-Length:
    // 12" the text after it is " 12", which trims to 12.
    const int lengthAt = data.toLower().indexOf("content-length:");
    const int length = data.mid(lengthAt + 15, data.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toInt();
    // The 4 is the blank line's "\r\n\r\n". With headerEnd at 80 and a length of 20, reading goes
    // on until 104 bytes are in.
    while (data.size() - headerEnd - 4 < length) {
        if (!waitForBytes(socket))
            return false;
        data += socket.readAll();
    }
    *body = data.mid(headerEnd + 4, length);
    // Bytes past this body belong to the next pipelined answer. They are kept on the socket for
    // the next call, which would otherwise wait for data already read.
    socket.setProperty("rest", data.mid(headerEnd + 4 + length));
    return true;
}

// One request on a fresh connection.
bool exchange(quint16 port, const QByteArray &request, int *status, QByteArray *body)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // This blocks without running the event loop, yet it succeeds: the system completes the
    // connection to a listening port before the server accepts it.
    if (!socket.waitForConnected(3000))
        return false;
    socket.write(request);
    return readResponse(socket, status, body);
}

// Text that is not a JSON object gives an empty object, which injectedFaults uses to recognise a
// spoilt answer.
QJsonObject json(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

} // namespace

class TestDevHttpServer : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void secretsAreMaskedInItsLog_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("request body") << R"({"params":{"account":"teacher","password":"123456"},"token":"abc"})"
                                      << R"({"params":{"account":"teacher","password":"******"},"token":"******"})";
        QTest::newRow("channel frame") << R"({"user_from_token":"7a3f9c21","user_to_token":"1a2b3","c":"hi"})"
                                       << R"({"user_from_token":"******","user_to_token":"******","c":"hi"})";
        // The inner quotes are not escaped, so the line as a whole is not valid JSON; masking has
        // to work on the text rather than on a parsed document.
        QTest::newRow("inside a JSON text") << R"({"c":"{"userToken":"7a3f","n":1}"})"
                                            << R"({"c":"{"userToken":"******","n":1}"})";
        // The mask is six stars whatever the value's length, so even the one-character code does
        // not show how long it was.
        QTest::newRow("codes") << R"({"verifyCode":"246810","imgCode":"x7k2","smsCode":"1"})"
                               << R"({"verifyCode":"******","imgCode":"******","smsCode":"******"})";
        // The name decides, not the look of the value: "uff" keeps its hex-like text.
        QTest::newRow("nothing secret") << R"({"uff":"7a3f9","uid":10001})" << R"({"uff":"7a3f9","uid":10001})";
        QTest::newRow("not JSON") << "token=abc" << "token=abc";
    }
    // clang-format on

    void secretsAreMaskedInItsLog()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DevLogMask::masked(text), expected);
    }

    void initTestCase()
    {
        // Qt Test calls this before the other tests, wherever it stands in the class.
        QString error;
        QVERIFY2(m_server.start(DevServer::Options(), &error), qPrintable(error));
    }

    void init()
    {
        // This runs before each data row too. A fault with uses left, or a hit count from an
        // earlier test, would upset the next one.
        m_server.http().clearFaults();
        m_server.http().clearRecords();
    }

    void signature()
    {
        // signedBody signs with this same function, so a change to the algorithm would go
        // unnoticed in the other tests. The fixed digest catches it.
        QCOMPARE(DevSignedRequest::sign(R"({"planId":5})", "1700000000"),
                 QByteArray("44720a4199bfeab5d99637046eee1f81"));
        const DevSignedRequest good = DevSignedRequest::parse(signedBody(R"({"planId":5})"));
        QVERIFY2(good.isValid(), qPrintable(good.errorString()));
        QCOMPARE(good.params().value("planId").toInt(), 5);
        QCOMPARE(good.token(), QStringLiteral("t"));
    }

    // Every byte of the params counts, as it stands: a blank or another order is a changed text.
    // clang-format off
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("error");
        // The params are altered after signing, so the key still belongs to the old text.
        QByteArray changed = signedBody(R"({"planId":5})");
        changed.replace(R"({"planId":5})", R"({"planId":6})");
        QTest::newRow("changed byte") << changed << int(DevSignedRequest::BadKey);
        QByteArray spaced = signedBody(R"({"planId":5})");
        spaced.replace(R"({"planId":5})", R"({"planId": 5})");
        QTest::newRow("added blank") << spaced << int(DevSignedRequest::BadKey);
        QTest::newRow("not json") << QByteArray("planId=5") << int(DevSignedRequest::Malformed);
        // The key is wrong here as well, but the missing params are what gets reported.
        QTest::newRow("no params") << QByteArray(R"({"key":"x","time":1})") << int(DevSignedRequest::Malformed);
        // The cut falls in the version at the very end. Key, params and time are intact, yet the
        // body is refused because its JSON does not close.
        QTest::newRow("truncated") << signedBody(R"({"planId":5})").chopped(3) << int(DevSignedRequest::Malformed);
    }
    // clang-format on

    void refusals()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, error);
        QCOMPARE(int(DevSignedRequest::parse(body).error()), error);
    }

    void nestedParamsAreTakenRaw()
    {
        // Braces, brackets and quotes inside strings must not end the params early.
        const QByteArray params = "{\"content\":\"{\\\"a\\\":\\\"}\\\"}\",\"data\":[{\"x\":\"]\"}],"
                                  "\"z\":\"\\\"params\\\":\"}";
        // The last value holds the text "params": inside a string, so a search for the member's
        // name must not stop there either.
        const DevSignedRequest request = DevSignedRequest::parse(signedBody(params));
        QVERIFY2(request.isValid(), qPrintable(request.errorString()));
        QCOMPARE(request.rawParams(), params);
    }

    // One connection, several requests one after the other, answered in order.
    void keepAliveAndPipelining()
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server.httpPort());
        QVERIFY(socket.waitForConnected(3000));
        // All three go out in one write. The part of the path before /interface differs between
        // them and does not affect the routing. The third has its plan id changed after signing,
        // so its key no longer fits.
        socket.write(post("/127.0.0.1/interface/course/getname", signedBody(R"({"planId":7001})"))
                     + post("/x/interface/nowhere", signedBody("{}"))
                     + post("/x/interface/course/getname", signedBody(R"({"planId":7001})").replace("7001", "7002")));
        int status = 0;
        QByteArray body;
        QVERIFY(readResponse(socket, &status, &body));
        QCOMPARE(status, 200);
        QCOMPARE(json(body).value("code").toInt(), 0);
        QCOMPARE(json(body).value("result").toObject().value("className").toString(), QStringLiteral("三年级一班"));
        QVERIFY(readResponse(socket, &status, &body));
        QCOMPARE(json(body).value("code").toInt(), int(DevApiRouter::UnknownEndpoint));
        QVERIFY(json(body).value("errMsg").toString().contains("nowhere"));
        QVERIFY(readResponse(socket, &status, &body));
        QCOMPARE(json(body).value("code").toInt(), int(DevApiRouter::BadSignature));
        // The refused request counts as a hit and its params are recorded, so a test can see what
        // a client sent even when it was turned away.
        QCOMPARE(m_server.http().hits("course/getname"), 2);
        QCOMPARE(m_server.http().lastParams("course/getname").value("planId").toInt(), 7002);
    }

    // clang-format off
    void malformedHttp_data()
    {
        // No row sends a body the server could wait for, except the last. The "too large" row must
        // be refused on its announced length alone, or the test would time out.
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("request line") << QByteArray("HELLO\r\n\r\n") << 400;
        QTest::newRow("post without length") << QByteArray("POST /interface/login HTTP/1.1\r\n\r\n") << 411;
        QTest::newRow("chunked") << QByteArray("POST /interface/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n") << 501;
        QTest::newRow("too large") << QByteArray("POST /interface/login HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n") << 413;
        QTest::newRow("method") << QByteArray("DELETE /interface/login HTTP/1.1\r\n\r\n") << 405;
        QTest::newRow("unknown download") << QByteArray("GET /nothing HTTP/1.1\r\n\r\n") << 404;
        // As HTTP this request is sound, so the status is 200 and the error is carried by the code
        // in the JSON answer.
        QTest::newRow("body not json") << post("/x/interface/login", "name=teacher") << 200;
    }
    // clang-format on

    void malformedHttp()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        int answered = 0;
        QByteArray body;
        QVERIFY(exchange(m_server.httpPort(), request, &answered, &body));
        QCOMPARE(answered, status);
        if (status == 200)
            QCOMPARE(json(body).value("code").toInt(), int(DevApiRouter::MalformedBody));
    }

    void injectedFaults()
    {
        // The fault for the named endpoint is used up first, over two requests. The one without a
        // name then spoils the third, and the fourth is answered normally.
        m_server.http().injectFault("course/getname", DevFault::httpStatus(500), 2);
        m_server.http().injectFault(QString(), DevFault::notJson(), 1);
        const QByteArray request = post("/x/interface/course/getname", signedBody(R"({"planId":7001})"));
        const QVector<int> statuses = {500, 500, 200, 200};
        for (int i = 0; i < statuses.size(); ++i) {
            int status = 0;
            QByteArray body;
            QVERIFY(exchange(m_server.httpPort(), request, &status, &body));
            QCOMPARE(status, statuses.at(i));
            // The first three bodies do not parse to an object: two belong to the 500 answers, the
            // third is the 200 that is not JSON.
            QCOMPARE(json(body).isEmpty(), i < 3);
        }
        // Requests answered with a fault are counted as well.
        QCOMPARE(m_server.http().hits("course/getname"), 4);
    }

    // The class start and end commands set the lesson's state, as the course
    // pages show it afterwards.
    void lessonStateFollowsTheClass()
    {
        QJsonObject lesson;
        // There is no break, so the last lesson with this status is used. It is a copy and does
        // not follow later changes on the server.
        for (const QJsonObject &candidate : m_server.data().lessons()) {
            if (candidate.value("status").toString() == QStringLiteral("开始上课"))
                lesson = candidate;
        }
        QVERIFY(!lesson.isEmpty());
        const int planId = lesson.value("plan_id").toInt();
        // Sends one class command as a signed message/add request. It is true only when an answer
        // came and its status was 200.
        const auto command = [&](int type, const char *content) {
            int status = 0;
            QByteArray body;
            const QByteArray params = QStringLiteral(R"({"content":"%1","plan_id":%2,"type":%3})")
                                          .arg(content)
                                          .arg(planId)
                                          .arg(type)
                                          .toUtf8();
            return exchange(m_server.httpPort(), post("/x/interface/message/add", signedBody(params)), &status, &body)
                && status == 200;
        };
        // Looks the lesson up again on each call to see the server's present state, and joins type
        // and status into one text such as "2 继续上课".
        const auto state = [&] {
            const QJsonObject now = m_server.data().lessonByPlanId(planId);
            return QStringLiteral("%1 %2").arg(now.value("type").toInt()).arg(now.value("status").toString());
        };
        const QString before = state();
        QVERIFY(before.endsWith(QStringLiteral(" 开始上课")));
        // Muting goes through the same endpoint but must leave the state alone; only the start and
        // close commands below move it.
        QVERIFY(command(1102, "muteAll"));
        QCOMPARE(state(), before);
        QVERIFY(command(1009, "start"));
        QCOMPARE(state(), QStringLiteral("2 继续上课"));
        QVERIFY(command(1100, "close"));
        QCOMPARE(state(), QStringLiteral("3 已结束"));
    }

    void delayAndSilence()
    {
        m_server.http().injectFault("plan/copyUrl", DevFault::delay(300), 1);
        m_server.http().injectFault("login", DevFault::noAnswer(), 1);
        QTcpSocket delayed, silent;
        delayed.connectToHost(QHostAddress::LocalHost, m_server.httpPort());
        silent.connectToHost(QHostAddress::LocalHost, m_server.httpPort());
        QVERIFY(delayed.waitForConnected(3000) && silent.waitForConnected(3000));
        // The request that gets no answer is sent first, so a server that stalled on it would hold
        // up the delayed one too.
        silent.write(post("/x/interface/login", signedBody("{}")));
        delayed.write(post("/x/interface/plan/copyUrl", signedBody(R"({"planId":7001})")));
        int status = 0;
        QByteArray body;
        QVERIFY(readResponse(delayed, &status, &body));
        QCOMPARE(json(body).value("code").toInt(), 0);
        // The wait begins after the delayed answer has arrived, which gives a late answer on the
        // silent connection time to show.
        TestSupport::expectNothingFor(300);
        QCOMPARE(silent.bytesAvailable(), 0);
        // The request did reach the server: silence is not the same as a lost request.
        QCOMPARE(m_server.http().hits("login"), 1);
    }

    void pictures()
    {
        int status = 0;
        QByteArray body;
        QVERIFY(
            exchange(m_server.httpPort(), "GET /pictures/lesson_7001.png HTTP/1.1\r\nHost: x\r\n\r\n", &status, &body));
        QCOMPARE(status, 200);
        QVERIFY(!QImage::fromData(body, "PNG").isNull());
        // The server must send the picture's bytes unchanged, and the same name must draw the same
        // picture each time.
        QCOMPARE(body, DevPictures::picture("lesson_7001.png"));
        QVERIFY(body != DevPictures::picture("lesson_7002.png"));
    }

private:
    DevServer m_server;
};

// QImage needs no GUI application object, so the suite runs without a display.
QTEST_GUILESS_MAIN(TestDevHttpServer)
#include "tst_devhttpserver.moc"
