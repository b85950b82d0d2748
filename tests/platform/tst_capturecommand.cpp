/*
 * Checks how a capture command travels as bytes, and how running programs are looked up by name. A
 * frame is a 32-bit code and a 32-bit payload length, both little-endian, followed by the payload;
 * a window id goes in that payload as hexadecimal text. The reader tests feed frames in chunks
 * through append(), may then end the stream with finish(), and compare the resulting state. A
 * completed command must turn back into exactly the bytes that went in.
 */
#include "platform/capturecommand.h"
#include "platform/processlookup.h"

#include "helperfiles.h"

#include <QCoreApplication>
#include <QTest>
#include <QtEndian>

#include <unistd.h>

using platform::CaptureCommand;
using platform::CaptureCommandReader;

// Lets the reader's state be a column of test data; the macro has to be used at global scope.
Q_DECLARE_METATYPE(CaptureCommandReader::State)

namespace {

using HelperFiles::frame;
using HelperFiles::header;

} // namespace

// Qt Test pairs slots by name: x_data() fills a table and x() runs once for each of its rows, so
// the two have to be renamed together.
class TestCaptureCommand : public QObject
{
    Q_OBJECT

private slots:
    // 1004 is 0x3ec, hence the bytes ec 03 00 00. The size 13 is 8 header bytes plus 5 of text,
    // and must be given because the array would otherwise end at the first NUL. The literal is
    // split before "close" because c is a hex digit and would be read as part of the escape \x00.
    void frameLayout()
    {
        // Code and length little-endian, then the bytes without a NUL.
        QCOMPARE(frame(1004, "close"),
                 QByteArray("\xec\x03\x00\x00\x05\x00\x00\x00"
                            "close",
                            13));
        // 8 header bytes and 4 payload bytes.
        QCOMPARE(frame(1005, "1a2b").size(), 12);
        // An answer is the 32-bit code alone, with no length after it.
        QCOMPARE(CaptureCommand::answerFrame(CaptureCommand::Refused), QByteArray("\x01\x00\x00\x00", 4));
    }

    // clang-format off
    void windowText_data()
    {
        QTest::addColumn<quint32>("window");
        QTest::addColumn<QByteArray>("text");
        // False where windowText() can write an id that parseWindow() does not take back.
        QTest::addColumn<bool>("readBack");
        QTest::newRow("desktop") << 0u << QByteArray("0") << true;
        QTest::newRow("small") << 0x1a2bu << QByteArray("1a2b") << true;
        QTest::newRow("no leading zeros") << 0x00400001u << QByteArray("400001") << true;
        // Beyond what the helper reads; no X window id gets there.
        QTest::newRow("all bits") << 0xffffffffu << QByteArray("ffffffff") << false;
    }
    // clang-format on

    void windowText()
    {
        QFETCH(quint32, window);
        QFETCH(QByteArray, text);
        QFETCH(bool, readBack);
        QCOMPARE(CaptureCommand::windowText(window), text);
        // Both arms spell out the optional type, so a row that must not be read back is compared
        // with an empty optional and not with some number.
        QCOMPARE(CaptureCommand::parseWindow(text),
                 readBack ? std::optional<qint32>(qint32(window)) : std::optional<qint32>());
    }

    // clang-format off
    void windowIds_data()
    {
        // parseWindow() takes more spellings than windowText() writes: upper case, a 0x prefix,
        // blanks around the digits and a sign.
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<qint32>("window");
        QTest::newRow("desktop") << QByteArray("0") << 0;
        QTest::newRow("small") << QByteArray("1a2b") << 0x1a2b;
        QTest::newRow("upper case") << QByteArray("1A2B") << 0x1a2b;
        QTest::newRow("largest") << QByteArray("7fffffff") << 0x7fffffff;
        // Twelve digits, more than a 32-bit value needs: the value sets the limit, not the length
        // of the text.
        QTest::newRow("leading zeros") << QByteArray("000000001a2b") << 0x1a2b;
        QTest::newRow("prefix") << QByteArray("0x1a2b") << 0x1a2b;
        QTest::newRow("blanks") << QByteArray(" 1a2b ") << 0x1a2b;
        QTest::newRow("sign") << QByteArray("-1") << -1;
    }
    // clang-format on

    void windowIds()
    {
        QFETCH(QByteArray, payload);
        QFETCH(qint32, window);
        QCOMPARE(CaptureCommand::parseWindow(payload), std::optional<qint32>(window));
    }

    // clang-format off
    void malformedWindowIds_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("absent") << QByteArray();
        QTest::newRow("not hex") << QByteArray("12g4");
        QTest::newRow("prefix only") << QByteArray("0x");
        QTest::newRow("beyond 32 bits") << QByteArray("100000000");
        // One above the largest accepted id, 7fffffff: it fits in 32 bits but not in a qint32.
        QTest::newRow("beyond a signed 32-bit integer") << QByteArray("80000000");
        // The size 5 keeps the bytes after the NUL. The literal is split because \0 followed by 2
        // would be read as one octal escape.
        QTest::newRow("nul inside") << QByteArray("1a\0" "2b", 5);
        QTest::newRow("not UTF-8") << QByteArray("1a\xff");
    }
    // clang-format on

    void malformedWindowIds()
    {
        QFETCH(QByteArray, payload);
        QVERIFY(!CaptureCommand::parseWindow(payload));
    }

    // clang-format off
    void reader_data()
    {
        // Each entry of `chunks` is one append() call, and `closed` tells whether finish()
        // follows.
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<CaptureCommandReader::State>("state");
        using S = CaptureCommandReader::State;
        // 16 bytes in all, so left(5) below stops inside the 8-byte header and left(10) two bytes
        // into the payload.
        const QByteArray channel = frame(1003, "12340000");
        QTest::newRow("whole") << QList<QByteArray>{channel} << false << S::Complete;
        QTest::newRow("byte by byte") << [&] {
            QList<QByteArray> bytes;
            for (char c : channel)
                bytes << QByteArray(1, c);
            return bytes;
        }() << false << S::Complete;
        // With a length of 0 the command is complete as soon as the header is.
        QTest::newRow("empty payload") << QList<QByteArray>{frame(1002, QByteArray())} << false << S::Complete;
        QTest::newRow("half a header") << QList<QByteArray>{channel.left(5)} << false << S::Incomplete;
        QTest::newRow("closed mid-header") << QList<QByteArray>{channel.left(5)} << true << S::Malformed;
        QTest::newRow("closed mid-payload") << QList<QByteArray>{channel.left(10)} << true << S::Malformed;
        QTest::newRow("closed before anything") << QList<QByteArray>{} << true << S::Malformed;
        QTest::newRow("more bytes than announced") << QList<QByteArray>{header(1003, 2) + "12340000"} << false << S::Malformed;
        QTest::newRow("bytes after completion") << QList<QByteArray>{channel, "x"} << false << S::Malformed;
        // The header alone must be refused. Otherwise the reader would stay Incomplete, waiting
        // for 4294967295 bytes.
        QTest::newRow("length far too big") << QList<QByteArray>{header(1003, 0xffffffffu)} << false << S::Malformed;
        // Framing only: what the bytes say is the helper's to judge.
        QTest::newRow("not UTF-8") << QList<QByteArray>{frame(1003, "\xff\xfe")} << false << S::Complete;
        QTest::newRow("complete, then closed") << QList<QByteArray>{channel} << true << S::Complete;
    }
    // clang-format on

    void reader()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(bool, closed);
        QFETCH(CaptureCommandReader::State, state);
        CaptureCommandReader reader;
        for (const QByteArray &chunk : chunks)
            reader.append(chunk);
        // finish() marks the end of the stream, so it comes after the last chunk; it turns an
        // unfinished command into Malformed and leaves a complete one as it is.
        if (closed)
            reader.finish();
        QCOMPARE(reader.state(), state);
        // An error text is present exactly when the state is Malformed; Incomplete is not an
        // error.
        QCOMPARE(reader.error().isEmpty(), state != CaptureCommandReader::State::Malformed);
        if (state == CaptureCommandReader::State::Complete)
            QCOMPARE(reader.command().toFrame(), chunks.join());
    }

    // clang-format off
    void programNames_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("exe on one side") << "OrbelClient.exe" << "OrbelClient" << true;
        QTest::newRow("letter case") << "orbelclient.EXE" << "ORBELCLIENT" << true;
        QTest::newRow("longer name") << "OrbelClient.exe" << "OrbelClient2" << false;
        // Two empty names do not count as equal. The next row gets there by another way: without
        // its suffix, ".exe" is empty too.
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("exe only") << ".exe" << "" << false;
    }
    // clang-format on

    void programNames()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(platform::ProcessLookup::sameProgramName(a, b), same);
    }

    void findsThisProcess()
    {
        const QString name = QCoreApplication::applicationFilePath().section('/', -1);
        quint32 pid = 0;
        // Upper case and an added .exe make this lookup depend on the same loose comparison as the
        // rows above.
        QVERIFY(platform::ProcessLookup::findProcessByName(name.toUpper() + QStringLiteral(".exe"), &pid));
        // The id is not compared with our own, since another running program of the same name
        // could be the one found.
        QVERIFY(pid != 0);
        // An arbitrary value that shows a failed lookup leaves the caller's variable alone.
        quint32 untouched = 77;
        QVERIFY(!platform::ProcessLookup::findProcessByName(QStringLiteral("no-such-program-here"), &untouched));
        QCOMPARE(untouched, 77u);
        QVERIFY(platform::ProcessLookup::isAlive(getpid()));
    }
};

QTEST_GUILESS_MAIN(TestCaptureCommand)
#include "tst_capturecommand.moc"
