/*
 * Drives the two log message handlers directly and compares the bytes they leave in their files,
 * and checks the masking of secrets both on its own and through the main handler. The handlers
 * append, so init() clears both files before each test and the expected content can be exact.
 * Masking is checked by hand-written rows and then by random lines, whose expected result comes
 * from a regular expression model kept in the test. The remaining tests cover file names, writing
 * from several threads and a log folder that disappears while the program runs.
 */
#include "core/kvlog.h"
#include "core/logredaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <vector>

class TestKvLog : public QObject
{
    Q_OBJECT

private:
    // A file that can't be opened reads as empty, the same as one with no content. The comparisons
    // expect text, so a missing log file still fails them.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Calls the handler itself instead of installing it, so Qt's own output and the test's
    // messages stay out of the log file. It is static and touches no member, which lets the worker
    // threads call it too.
    static void logMain(QtMsgType type, const QString &text)
    {
        KvLog::mainMessageHandler(type, QMessageLogContext(), text);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row. Without it the
    // records of one row would stand in front of those of the next. A file that doesn't exist yet
    // is no error here.
    void init()
    {
        QFile::remove(KvLog::clientLogFile());
        QFile::remove(KvLog::singleInstanceLogFile());
    }

    void pathsAreFormedFromTheDataLocationAtLoadTime()
    {
        // The base folder comes from the environment and has to be set for the run. It is escaped
        // before it goes into the patterns, since a dot or plus sign in a path would otherwise act
        // as regular expression syntax.
        const QString base = qEnvironmentVariable("XDG_DATA_HOME");
        QVERIFY(!base.isEmpty());
        const QString stamp = QStringLiteral(R"(\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d)");
        QVERIFY(QRegularExpression(QStringLiteral("^%1/vesta/OrbelClient/log/ClientExe_%2\\.txt$")
                                       .arg(QRegularExpression::escape(base), stamp))
                    .match(KvLog::clientLogFile())
                    .hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^%1/vesta/OrbelClient/crash/crash_%2\\.dmp$")
                                       .arg(QRegularExpression::escape(base), stamp))
                    .match(KvLog::dumpFile())
                    .hasMatch());
        QVERIFY(QRegularExpression(
                    QStringLiteral("^%1/vesta/RoVavuri/%2\\.txt$").arg(QRegularExpression::escape(base), stamp))
                    .match(KvLog::singleInstanceLogFile())
                    .hasMatch());
    }

    // clang-format off
    void mainHandlerWritesOneRecordPerMessage_data()
    {
        // The message type travels as an int and is cast back to QtMsgType in the test.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("debug") << int(QtDebugMsg) << "hello" << QByteArray("[Debug] Message:hello\r\n\r\n");
        QTest::newRow("warning") << int(QtWarningMsg) << "w" << QByteArray("[Warning] Message:w\r\n\r\n");
        QTest::newRow("critical") << int(QtCriticalMsg) << "c" << QByteArray("[Critical] Message:c\r\n\r\n");
        // The brackets are written even when there is no word to put in them, so each record keeps
        // the same shape.
        QTest::newRow("info has no level word") << int(QtInfoMsg) << "i" << QByteArray("[] Message:i\r\n\r\n");
        QTest::newRow("line breaks kept") << int(QtDebugMsg) << "a\nb\r\nc"
                                          << QByteArray("[Debug] Message:a\nb\r\nc\r\n\r\n");
        // The text holds place markers of QString::arg. They must come out as they went in, so the
        // handler can't let a later arg() call see the message as part of its format.
        QTest::newRow("placeholders are not expanded") << int(QtDebugMsg) << "%1 %2"
                                                       << QByteArray("[Debug] Message:%1 %2\r\n\r\n");
        QTest::newRow("chinese") << int(QtDebugMsg) << QStringLiteral("学生 %1 上线")
                                 << QStringLiteral("[Debug] Message:学生 %1 上线\r\n\r\n").toUtf8();
    }
    // clang-format on

    void mainHandlerWritesOneRecordPerMessage()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        logMain(QtMsgType(type), text);
        QCOMPARE(readAll(KvLog::clientLogFile()), expected);
        // A second message is appended, not written over the first.
        logMain(QtMsgType(type), text);
        QCOMPARE(readAll(KvLog::clientLogFile()), expected + expected);
    }

    // Secrets in the shapes log lines show them: masked, the rest kept.
    // clang-format off
    void secretsAreMasked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Each expected text is the input with %1 in place of the secret. The mask has a fixed
        // length, so it doesn't show how long the secret was.
        const QString m = QStringLiteral("******");
        QTest::newRow("reply json") << R"({"code":0,"data":{"token":"7a3f9c21","uid":"10001"}})"
                                    << QString(R"({"code":0,"data":{"token":"%1","uid":"10001"}})").arg(m);
        // A JSON text inside a quoted debug string: its quotes escaped.
        QTest::newRow("quoted debug string") << "\"{\\\"token\\\":\\\"7a3f9c21\\\",\\\"uid\\\":1}\""
                                             << QString("\"{\\\"token\\\":\\\"%1\\\",\\\"uid\\\":1}\"").arg(m);
        QTest::newRow("json object debug") << R"(QJsonObject({"password":"Pw-8f3k","name":"teacher"}))"
                                           << QString(R"(QJsonObject({"password":"%1","name":"teacher"}))").arg(m);
        QTest::newRow("spaced json") << R"({ "verifyCode" : "731946" })" << QString(R"({ "verifyCode" : "%1" })").arg(m);
        // A bare number is masked without quotes being added, so the masked line is no longer
        // valid JSON.
        QTest::newRow("number") << R"({"verifyCode":731946})" << QString(R"({"verifyCode":%1})").arg(m);
        QTest::newRow("picture code reply") << R"({"result":{"random":"qz7w"}})"
                                            << QString(R"({"result":{"random":"%1"}})").arg(m);
        QTest::newRow("query") << "http://h/x?token=7a3f9c21&plan=5" << QString("http://h/x?token=%1&plan=5").arg(m);
        QTest::newRow("streamed name and value") << R"("userToken" "7a3f9c21")" << QString(R"("userToken" "%1")").arg(m);
        QTest::newRow("variant") << R"(("imgCode", QVariant(QString, "qz7w")))"
                                 << QString(R"(("imgCode", QVariant(QString, "%1")))").arg(m);
        QTest::newRow("name and colon") << "token: 7a3f9c21 expired" << QString("token: %1 expired").arg(m);
        QTest::newRow("channel frame") << R"({"type":1010,"user_from_id":10001,"user_from_token":"7a3f9c21"})"
                                       << QString(R"({"type":1010,"user_from_id":10001,"user_from_token":"%1"})").arg(m);
        QTest::newRow("any case") << R"({"Token":"7a3f9c21"})" << QString(R"({"Token":"%1"})").arg(m);
        // A name counts only as a whole: uidToken and token_count contain a listed name but are
        // not one, and their values stay.
        QTest::newRow("other names kept") << R"({"uidToken":"1","uff":"7a3f9","token_count":2})"
                                          << R"({"uidToken":"1","uff":"7a3f9","token_count":2})";
        // There has to be at least one character to mask; an empty value gets no mask put into it.
        QTest::newRow("empty value kept") << R"({"token":""})" << R"({"token":""})";
        // An unquoted name needs a colon or an equals sign after it. Here a blank and a word
        // follow, so nothing is masked.
        QTest::newRow("prose kept") << "the token expired" << "the token expired";
    }
    // clang-format on

    void secretsAreMasked()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The masking is checked alone first and then through the handler, which shows that the
        // handler applies it before writing.
        QCOMPARE(LogRedaction::redact(text), expected);
        logMain(QtWarningMsg, text);
        QCOMPARE(QString::fromUtf8(readAll(KvLog::clientLogFile())),
                 QStringLiteral("[Warning] Message:%1\r\n\r\n").arg(expected));
    }

    // Secrets in odd places of a line, masked as they have always been.
    // clang-format off
    void secretsInOddPlaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString m = QStringLiteral("******");
        QTest::newRow("at the start") << "\"token\":\"a1\"" << QString("\"token\":\"%1\"").arg(m);
        // The closing quote isn't needed for a match, so a line cut off in the middle of a value
        // is masked as well.
        QTest::newRow("at the end, unclosed") << "x \"token\":\"a1" << QString("x \"token\":\"%1").arg(m);
        QTest::newRow("bare at the end") << "password=a1" << QString("password=%1").arg(m);
        QTest::newRow("repeated") << "{\"token\":\"a1\",\"token\":\"b2\",\"Token\":\"c3\"}"
                                  << QString("{\"token\":\"%1\",\"token\":\"%1\",\"Token\":\"%1\"}").arg(m);
        QTest::newRow("nested") << "{\"a\":{\"b\":[{\"password\":\"p1\",\"imgCode\":\"q2\"}],\"random\":\"r3\"}}"
                                << QString("{\"a\":{\"b\":[{\"password\":\"%1\",\"imgCode\":\"%1\"}],\"random\":\"%1\"}}").arg(m);
        // As plain text the input is \\"smsCode\\":\\"246810\\", with two backslashes before each
        // quote. Any number of them may stand there, and they are kept.
        QTest::newRow("escaped twice") << "\\\\\"smsCode\\\\\":\\\\\"246810\\\\\"" << QString("\\\\\"smsCode\\\\\":\\\\\"%1\\\\\"").arg(m);
        QTest::newRow("escaped quote ends the value") << "{\"token\":\"a1\\\"b2\"}" << QString("{\"token\":\"%1\\\"b2\"}").arg(m);
        QTest::newRow("blanks around the colon") << "{\"token\"  \t :  \"a1\"}" << QString("{\"token\"  \t :  \"%1\"}").arg(m);
        // After the first name come 64 blanks and then no value. The search has to give up on that
        // name and still find the second one.
        QTest::newRow("blanks that lead nowhere") << QString("\"token\"%1x \"token\":\"a1\"").arg(QString(64, ' '))
                                                  << QString("\"token\"%1x \"token\":\"%2\"").arg(QString(64, ' '), m);
        QTest::newRow("variant with blanks") << "(\"smsCode\", QVariant(QString,   \"246810\"))"
                                             << QString("(\"smsCode\", QVariant(QString,   \"%1\"))").arg(m);
        QTest::newRow("number then text") << "{\"verifyCode\":12,\"random\":\"x\"}" << QString("{\"verifyCode\":%1,\"random\":\"%1\"}").arg(m);
        // A comma is accepted between name and value because of the form ("imgCode",
        // QVariant(...)). So "token","x" reads as a name with its value: x is masked and y stays.
        QTest::newRow("name as a value masks what follows") << "{\"title\":\"token\",\"x\":\"y\"}"
                                                            << QString("{\"title\":\"token\",\"%1\":\"y\"}").arg(m);
        QTest::newRow("query of many") << "a?token=1&password=2&x=3" << QString("a?token=%1&password=%1&x=3").arg(m);
        QTest::newRow("emoji kept") << QString::fromUtf8("{\"title\":\"😀\",\"token\":\"a1\"}")
                                    << QString::fromUtf8("{\"title\":\"😀\",\"token\":\"%1\"}").arg(m);
        // A broken surrogate (as "\ud800" in a reply gives) once left the whole line unmasked.
        QTest::newRow("lone high surrogate") << QString("{\"title\":\"a%1b\",\"token\":\"a1\"}").arg(QChar(0xd800))
                                             << QString("{\"title\":\"a%1b\",\"token\":\"%2\"}").arg(QChar(0xd800), m);
        // The broken surrogate is part of the value and goes with it: one mask replaces a, the
        // surrogate and b together.
        QTest::newRow("lone low surrogate in the value") << QString("{\"token\":\"a%1b\"}").arg(QChar(0xdc00))
                                                         << QString("{\"token\":\"%1\"}").arg(m);
        QTest::newRow("high surrogate at the end") << QString("token=a1 %1").arg(QChar(0xd83d))
                                                   << QString("token=%1 %2").arg(m, QChar(0xd83d));
    }
    // clang-format on

    void secretsInOddPlaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(LogRedaction::redact(text), expected);
    }

    // The patterns as they were first written: what they masked is what is
    // masked now, on lines built from the pieces that matter to them.
    void masksWhatTheFirstPatternsMasked()
    {
        // This list is the model's own copy. A name added to or taken from the masking code has to
        // be changed here too, and also in the pieces below if the random lines are to exercise
        // it.
        const QString keys = QStringLiteral(
            "token|usertoken|user_from_token|user_to_token|password|verifycode|imgcode|smscode|random");
        // In order: a quoted name with a quoted value, a quoted name with a bare number, and an
        // unquoted name with a colon or equals sign. In each of them group 1 is the text to keep
        // and group 2 the secret, which the loop below relies on.
        const QList<QRegularExpression> patterns{
            QRegularExpression(
                QStringLiteral("(\\\\*\"(?:%1)\\\\*\"\\s*[:,]?\\s*(?:QVariant\\(QString,\\s*)?\\\\*\")([^\"\\\\]+)")
                    .arg(keys),
                QRegularExpression::CaseInsensitiveOption),
            QRegularExpression(QStringLiteral("(\\\\*\"(?:%1)\\\\*\"\\s*:\\s*)(\\d+)").arg(keys),
                               QRegularExpression::CaseInsensitiveOption),
            QRegularExpression(
                QStringLiteral("((?<![\\w\\\\\"])(?:%1)\\s*[=:]\\s*\\\\*\"?)([^\\s&\"',;)}\\]\\\\]+)").arg(keys),
                QRegularExpression::CaseInsensitiveOption)};
        // Applies the patterns one after another, each to the result of the one before, so their
        // order is part of the expected behaviour. Each pass copies the text between secrets and
        // puts the mask in place of group 2.
        auto firstRedact = [&](QString line) {
            for (const QRegularExpression &pattern : patterns) {
                QString result;
                int last = 0;
                QRegularExpressionMatchIterator it = pattern.globalMatch(line);
                while (it.hasNext()) {
                    const QRegularExpressionMatch match = it.next();
                    result += line.midRef(last, match.capturedStart(2) - last);
                    result += LogRedaction::mask();
                    last = match.capturedEnd(2);
                }
                // Group 2 always has a name in front of it, so its end can't be 0 and 0 safely
                // means no match. For "token=a1 x" the secret spans 6 to 8: "token=" and the mask
                // are in result, and " x" is added here.
                if (last != 0)
                    line = result + line.midRef(last);
            }
            return line;
        };

        // Separators, quotes and backslashes are pieces of their own, so that random joins give
        // both well-formed pairs and near misses. uidToken is there as a name that must not match
        // when quoted whole.
        const QStringList pieces{"\"",
                                 "\\",
                                 "\\\"",
                                 ":",
                                 ",",
                                 "=",
                                 " ",
                                 "\t",
                                 "&",
                                 "{",
                                 "}",
                                 "[",
                                 "]",
                                 "(",
                                 ")",
                                 "'",
                                 ";",
                                 "a1",
                                 "7",
                                 "x",
                                 "Token",
                                 "token",
                                 "password",
                                 "smsCode",
                                 "random",
                                 "user_to_token",
                                 "QVariant(QString,",
                                 "QVariant(QString, ",
                                 "学",
                                 "uidToken"};
        // The fixed seed gives the same lines on each run, so a line that fails can be reproduced.
        QRandomGenerator random(20240506);
        int masked = 0;
        for (int i = 0; i < 20000; ++i) {
            QString line;
            // bounded(24) yields 0 to 23, so a line has 1 to 24 pieces and is never empty.
            const int length = 1 + int(random.bounded(24));
            for (int j = 0; j < length; ++j)
                line += pieces.at(int(random.bounded(pieces.size())));
            const QString expected = firstRedact(line);
            // Counts the lines the model changed, each adding 1. If the pieces hardly ever formed
            // a secret, the comparison would pass without testing much, and the check after the
            // loop guards against that.
            masked += expected != line;
            QCOMPARE(LogRedaction::redact(line), expected);
        }
        // The lines did put the patterns to work.
        QVERIFY2(masked > 1000, qPrintable(QString::number(masked)));
    }

    // Eight threads write 500 records each to the same file. The order of the records is left
    // open; what counts is that each one is whole and none is lost.
    void recordsOfManyThreadsNeverInterleave()
    {
        constexpr int threads = 8;
        constexpr int perThread = 500;
        std::vector<QThread *> workers;
        for (int t = 0; t < threads; ++t) {
            // t is captured by value, because the loop moves on while the thread is still running.
            workers.push_back(QThread::create([t] {
                for (int i = 0; i < perThread; ++i)
                    logMain(QtWarningMsg, QStringLiteral("thread %1 message %2").arg(t).arg(i));
            }));
            workers.back()->start();
        }
        for (QThread *worker : workers) {
            // A QThread must not be deleted while it runs, so the wait has to succeed before the
            // delete.
            QVERIFY(worker->wait(60000));
            delete worker;
        }

        // A record ends in \r\n\r\n, so splitting at \n gives its text with a trailing \r, then a
        // lone \r, and one empty piece after the last record. The loop skips the last two kinds.
        const QList<QByteArray> records = readAll(KvLog::clientLogFile()).split('\n');
        // Anchored at both ends, so a piece of another record before or after the text fails the
        // match. One digit is enough for the threads, numbered 0 to 7.
        const QRegularExpression shape(QStringLiteral(R"(^\[Warning\] Message:thread \d message \d+\r$)"));
        int count = 0;
        for (const QByteArray &line : records) {
            if (line.isEmpty() || line == "\r")
                continue;
            QVERIFY2(shape.match(QString::fromUtf8(line)).hasMatch(), line.constData());
            ++count;
        }
        // 8 * 500 = 4000 records; a smaller count means that some were lost or overwritten.
        QCOMPARE(count, threads * perThread);
    }

    void aDeletedLogFolderIsCreatedAgain()
    {
        logMain(QtDebugMsg, QStringLiteral("before"));
        const QString folder = QFileInfo(KvLog::clientLogFile()).absolutePath();
        // The first record goes away with the folder. The handler then has to create the folder
        // and a new file on its own, and that file holds the second record alone.
        QVERIFY(QDir(folder).removeRecursively());
        logMain(QtDebugMsg, QStringLiteral("after"));
        QCOMPARE(readAll(KvLog::clientLogFile()), QByteArray("[Debug] Message:after\r\n\r\n"));
    }

    // This handler puts the time after the message, inside the record. The pattern checks only the
    // form of date and time, followed by a blank and one more word, since the values differ from
    // run to run.
    void singleInstanceHandlerAddsTheTime()
    {
        KvLog::singleInstanceMessageHandler(QtDebugMsg, QMessageLogContext(),
                                            QStringLiteral("Unable to create single instance."));
        const QString written = QString::fromLocal8Bit(readAll(KvLog::singleInstanceLogFile()));
        QVERIFY2(
            QRegularExpression(
                QStringLiteral(
                    R"(^\[Debug\] Message:Unable to create single instance\. DateTime:\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \S+\r\n\r\n$)"))
                .match(written)
                .hasMatch(),
            qPrintable(written));
    }
};

// Creates a QCoreApplication only, so the test runs without a display. The include after it brings
// in the moc output, which a class with Q_OBJECT defined in a .cpp file needs.
QTEST_GUILESS_MAIN(TestKvLog)
#include "tst_kvlog.moc"
