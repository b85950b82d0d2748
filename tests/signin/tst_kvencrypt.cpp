// The remembered-password text and the verification pictures.

#include "signin/kvencrypt.h"
#include "signin/verifypicture.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QTest>

// Checks the text a remembered password is stored as, and the generated codes and pictures.
// KvEncrypt() joins "kv", the password and the user name as UTF-8 and encodes that as base64;
// KvDecrypt() takes the two ends off again, which is why it needs the name. The picture tests look
// at sizes, colours and font limits instead of exact pixels, since codes and noise vary from call
// to call.
class TestKvEncrypt : public QObject
{
    Q_OBJECT

private slots:
    void theStoredTextKeepsItsFormat()
    {
        // Entries written by earlier versions must stay readable.
        QCOMPARE(KvEncrypt(QStringLiteral("abc"), QStringLiteral("u")), QStringLiteral("a3ZhYmN1"));
        // Decoding the base64 by hand shows the inner layout: prefix, password and name follow
        // each other in UTF-8 with nothing between them.
        QCOMPARE(QByteArray::fromBase64(KvEncrypt(QStringLiteral("密码"), QStringLiteral("王")).toLatin1()),
                 QStringLiteral("kv密码王").toUtf8());
    }

    // clang-format off
    void aPasswordComesBackWithItsUserName_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("userName");
        QTest::newRow("plain") << "123456" << "teacher";
        // Would come back changed if the text were put together with chained QString::arg() calls,
        // which replace a %1 inside the password.
        QTest::newRow("percent") << "p%1w%" << "13800000001";
        QTest::newRow("chinese and umlaut") << "密码 ü" << "王老师";
        // Blanks at the ends belong to the password and the name; nothing may be trimmed.
        QTest::newRow("blanks") << "  a b  " << " x ";
        QTest::newRow("empty password") << "" << "teacher";
        QTest::newRow("empty name") << "secret" << "";
    }
    // clang-format on

    void aPasswordComesBackWithItsUserName()
    {
        QFETCH(QString, password);
        QFETCH(QString, userName);
        QCOMPARE(KvDecrypt(KvEncrypt(password, userName), userName), password);
    }

    // clang-format off
    void decodingNeverFails_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("userName");
        // What must come out, right or wrong. In the "other user" row "kv123456teacher" loses the
        // 2 characters of the prefix and the 3 of "bob", which leaves "123456teac".
        QTest::addColumn<QString>("password");
        QTest::newRow("nothing remembered") << "" << "teacher" << "";
        // Only lengths are dropped: another name gives a wrong password.
        QTest::newRow("other user") << KvEncrypt("123456", "teacher") << "bob" << "123456teac";
        // "k" is shorter than the prefix and shorter than the name, so neither end is cut.
        QTest::newRow("shorter than the prefix") << QString::fromLatin1(QByteArray("k").toBase64()) << "uv" << "k";
        // The stored text is "kvab". Without the prefix 2 characters are left, fewer than the 6 of
        // the name, so they stay.
        QTest::newRow("shorter than the name") << KvEncrypt("", "ab") << "abcdef" << "ab";
        QTest::newRow("not base64") << "!!!" << "u" << "";
    }
    // clang-format on

    void decodingNeverFails()
    {
        QFETCH(QString, stored);
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QCOMPARE(KvDecrypt(stored, userName), password);
    }

    void codesComeFromTheAlphabet()
    {
        const QString code = MakeVerifyCode(5);
        QCOMPARE(code.size(), 5);
        for (const QChar c : code)
            QVERIFY2(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ").contains(c), qPrintable(code));
        // Zero and negative lengths give an empty code.
        QCOMPARE(MakeVerifyCode(0), QString());
        QCOMPARE(MakeVerifyCode(-3), QString());
        // 40 is more than the 36 characters of the alphabet, so characters must be able to repeat
        // within a code.
        QCOMPARE(MakeVerifyCode(40).size(), 40);
    }

    void theSameMillisecondGivesTheSameCode()
    {
        // Seeded by the clock: retry until both calls fall into one millisecond.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const qint64 before = QDateTime::currentMSecsSinceEpoch();
            const QString first = MakeVerifyCode(8);
            const QString second = MakeVerifyCode(8);
            // The clock is read before the first call and after the second. If both readings
            // agree, both codes were seeded with the same millisecond and must be equal.
            if (QDateTime::currentMSecsSinceEpoch() == before) {
                QCOMPARE(second, first);
                return;
            }
        }
        // Skipped instead of failed: a slow machine says nothing about the codes.
        QSKIP("the clock never stood still for two calls");
    }

    void picturesHaveTheAskedSize()
    {
        // Without text there is no picture, whatever size is asked for.
        QVERIFY(DrawVerifyPicture(QString(), QSize(110, 34)).isNull());

        const QPixmap picture = DrawVerifyPicture(QStringLiteral("AB"), QSize(110, 34));
        QCOMPARE(picture.size(), QSize(110, 34));
        // Two cells of 55 px, each with ink of its own.
        const QImage image = picture.toImage();
        for (const int cell : {0, 1}) {
            QSet<QRgb> colours;
            for (int y = 0; y < 34; ++y)
                for (int x = cell * 55; x < cell * 55 + 55; ++x)
                    colours.insert(image.pixel(x, y));
            // An empty cell, or one filled with a single colour, would have far fewer than ten
            // colours.
            QVERIFY(colours.size() > 10);
        }

        // An empty size fits the text in the default font.
        const QFontMetrics metrics(QGuiApplication::font());
        // Each letter gets the width of a "W". With a W of 12 px and a line height of 16 px, three
        // letters give 3 * 12 + 6 = 42 by 16 + 4 = 20 px.
        const QPixmap fitted = DrawVerifyPicture(QStringLiteral("ABC"), QSize());
        QCOMPARE(fitted.size(), QSize(metrics.horizontalAdvance(QLatin1Char('W')) * 3 + 6, metrics.height() + 4));
    }

    // clang-format off
    void theFontFitsItsCell_data()
    {
        QTest::addColumn<int>("cellWidth");
        QTest::addColumn<int>("height");
        QTest::newRow("button cell") << 22 << 35;
        QTest::newRow("label cell") << 55 << 34;
        QTest::newRow("narrow") << 5 << 34;
        QTest::newRow("flat") << 40 << 0;
    }
    // clang-format on

    void theFontFitsItsCell()
    {
        QFETCH(int, cellWidth);
        QFETCH(int, height);
        const QFont font = FitVerifyFont(cellWidth, height);
        QCOMPARE(font.weight(), 75);
        // A height of 0 still allows 1 px, because a font's pixel size must be positive.
        QVERIFY(font.pixelSize() <= qMax(1, height));
        // The width is promised only for cells wider than 10 px with some height; the rows
        // "narrow" and "flat" check just weight and size limit.
        if (cellWidth > 10 && height > 0)
            QVERIFY(QFontMetrics(font).horizontalAdvance(QLatin1Char('W')) < cellWidth);
    }

    void noiseKeepsTheSize()
    {
        QPixmap blank(30, 20);
        blank.fill(Qt::white);
        const QPixmap noisy = DrawNoiseLines(blank);
        QCOMPARE(noisy.size(), blank.size());
        QVERIFY(noisy.toImage() != blank.toImage());
        // A null picture stays null instead of becoming an empty one with lines.
        QVERIFY(DrawNoiseLines(QPixmap()).isNull());
    }
};

QTEST_MAIN(TestKvEncrypt)
#include "tst_kvencrypt.moc"
