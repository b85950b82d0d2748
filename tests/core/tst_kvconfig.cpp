/*
 * Checks how KvConfig reads and writes config.ini, using real files in the configured folder. A
 * typical test writes raw bytes, calls load on the shared instance or uses the static accessors,
 * then compares the getters, the file, its backup copies and the captured log. A separate
 * QSettings reader serves as the reference for what Qt itself makes of a file. The KvConfig
 * instance outlives the single tests, so they call load before relying on its cached values. init
 * removes the file, its copies and the old messages before each test function and data row, which
 * keeps the cases independent on disk.
 */
#include "core/kvconfig.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QWidget>

namespace {

// Filled by the message handler and read by the tests; init empties it, so its first and last
// entries belong to the running case.
QStringList g_messages;

// Stands in for Qt's default handler, so messages of all types are collected here and not printed.
// The type is dropped, and tests tell messages apart by their text.
void captureMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

bool anyMessageContains(const QString &text)
{
    // qAsConst keeps the range loop from detaching the shared list, which would copy it.
    for (const QString &message : qAsConst(g_messages)) {
        if (message.contains(text))
            return true;
    }
    return false;
}

void writeFile(const QByteArray &content)
{
    // Owner rights come back first, because a file left read-only could not be opened for writing.
    // If there is no file yet this call just fails, and the open below creates one.
    QFile::setPermissions(KvConfig::filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile file(KvConfig::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The QFile destructor flushes and closes, so the content is on disk when this function
    // returns and load can read it.
    file.write(content);
}

// A file that cannot be opened gives an empty array, the same as an empty file. Callers compare
// with content that is not empty, so a missing copy still fails their check.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every key of config.ini ("group/key") with the value Qt reads.
QVariantMap qtReads()
{
    // A fresh QSettings, independent of KvConfig, so the comparison does not rest on the code
    // under test. The codec has to be set before the first access, or text outside ASCII would be
    // read differently.
    QSettings file(KvConfig::filePath(), QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    QVariantMap values;
    for (const QString &key : file.allKeys())
        values.insert(key, file.value(key));
    return values;
}

// The copies kept beside config.ini, by name.
QStringList copies()
{
    // Sorting by name makes the list comparable as a whole: "config.ini.bak" comes before
    // "config.ini.bak.2".
    return QDir(KvConfig::configDirectory()).entryList({QStringLiteral("config.ini.bak*")}, QDir::Files, QDir::Name);
}

void removeCopies()
{
    // copies() returns bare names, so the folder has to be put in front again before removing.
    for (const QString &name : copies())
        QFile::remove(KvConfig::configDirectory() + QLatin1Char('/') + name);
}

} // namespace

class TestKvConfig : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. The rights are restored first, since a
    // read-only case may have left the file locked, and the handler goes in last, with the list
    // already empty.
    void init()
    {
        QFile::setPermissions(KvConfig::filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(KvConfig::filePath());
        removeCopies();
        g_messages.clear();
        qInstallMessageHandler(captureMessages);
    }

    // A null handler brings back Qt's default one, so that output between the tests is printed
    // again.
    void cleanup() { qInstallMessageHandler(nullptr); }

    void theFileIsInTheConfiguredFolder()
    {
        // The test needs ORBEL_CONFIG_DIR in its environment; the other tests create and delete
        // config.ini in that folder.
        QCOMPARE(KvConfig::filePath(), qEnvironmentVariable("ORBEL_CONFIG_DIR") + QStringLiteral("/config.ini"));
    }

    // clang-format off
    // Only a file that Qt cannot read whole is reported; a missing or empty
    // one is the ordinary first start.
    void unusableFilesGiveTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("logged");

        // "missing" and "empty" have the same content and differ in the exists flag alone, which
        // decides whether a file is written at all.
        QTest::newRow("missing") << QByteArray() << false << QString();
        QTest::newRow("empty") << QByteArray() << true << QString();
        // The length 14 is given because the data holds zero bytes; without it QByteArray would
        // stop at the first one, after ten bytes.
        QTest::newRow("garbage") << QByteArray("\x01\x02\xff\xfe[[[\n=\n\x00\x00zz", 14) << true << "lines the settings skip";
        QTest::newRow("only comments") << QByteArray("; nothing here\n# at all\n") << true << "lines the settings skip";
        QTest::newRow("a header without its bracket") << QByteArray("[camera\n") << true << "malformed";
    }
    // clang-format on

    void unusableFilesGiveTheDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(QString, logged);
        if (exists)
            writeFile(content);

        // The same object serves every case, so load has to put the defaults back over whatever an
        // earlier one left in it.
        KvConfig *config = KvConfig::instance();
        config->load();

        QCOMPARE(config->getVersion(), QStringLiteral("1.0.0"));
        QCOMPARE(config->getMirrorMode(), true);
        // A missing rate reads as -1, whereas a rate that is present but no number reads as 0, as
        // a later test shows.
        QCOMPARE(config->getCameraRate(), -1);
        QCOMPARE(config->getCameraResolution(), QSize(0, 0));
        QCOMPARE(config->GetMaxSpeakCount(), 5);
        QCOMPARE(config->getCurCameraId(), QString());
        QCOMPARE(config->getCurMicPhoneName(), QString());
        QCOMPARE(config->getLoginUUID(), QString());
        // Rows with no expected text demand that no message with the "[KvConfig]" tag appears, so
        // an ordinary first start stays free of warnings.
        if (logged.isEmpty())
            QVERIFY2(!anyMessageContains(QStringLiteral("[KvConfig]")), qPrintable(g_messages.join(QLatin1Char('\n'))));
        else
            QVERIFY2(anyMessageContains(logged), qPrintable(g_messages.join(QLatin1Char('\n'))));
        // load logs the path before anything else and the microphone name last; a report about the
        // file falls between the two.
        QCOMPARE(g_messages.value(0), QStringLiteral("Config path:") + QLatin1Char(' ') + KvConfig::filePath());
        QVERIFY(g_messages.last().startsWith(QLatin1String("m_curMicDeviceName:")));
    }

    // What Qt reads of a file stays in effect, also beside lines it skips:
    // the school's servers, the devices. Nothing is written as it is read.
    // The first write (the sign-in's account) keeps the file as it was in a
    // copy beside it, as the write drops what Qt skipped; later writes have
    // nothing more to keep.
    // clang-format off
    void skippedLinesAreKeptByACopyBeforeTheFirstWrite_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("http");
        const QString school = QStringLiteral("http://school.example:8080/");
        QTest::newRow("a line that is no setting")
            << QByteArray("[HttpUrl]\nhttp=http://school.example:8080/\nnote for the admin\n[camera]\nrate=6\n") << school;
        // The value of deviceName is not valid UTF-8, so decoding loses the original bytes and a
        // write could not restore them. The keys around it must still be read.
        QTest::newRow("text that is not UTF-8")
            << QByteArray("[HttpUrl]\nhttp=http://school.example:8080/\n[camera]\nrate=6\ndeviceName=\xc9\xe3\xcf\xf1\xcd\xb7\n") << school;
        QTest::newRow("a comment")
            << QByteArray("; the school's servers\n[HttpUrl]\nhttp=http://school.example:8080/\n[camera]\nrate=6\n") << school;
        QTest::newRow("a group header followed by a comment")
            << QByteArray("[HttpUrl] ; the school\nhttp=http://school.example:8080/\n[camera]\nrate=6\n") << school;
        // The value ends before the blank and the semicolon, so the address expected here is the
        // same as without the comment.
        QTest::newRow("a comment after a value")
            << QByteArray("[HttpUrl]\nhttp=http://school.example:8080/ ; the school\n[camera]\nrate=6\n") << school;
        // Lines Qt reads whole, that a write drops all the same: it writes one
        // line for each key and one header for each group that holds one.
        QTest::newRow("a key given twice, its group repeated further down")
            << QByteArray("[HttpUrl]\nhttp=http://old.example/\n[camera]\nrate=6\n"
                          "[HttpUrl]\nhttp=http://school.example:8080/\n") << school;
        // The later of two equal keys wins, so the school address is expected and the old one is
        // lost at the first write.
        QTest::newRow("a key given twice in its group")
            << QByteArray("[HttpUrl]\nhttp=http://old.example/\nhttp=http://school.example:8080/\n[camera]\nrate=6\n")
            << school;
        QTest::newRow("an empty group")
            << QByteArray("[HttpUrl]\nhttp=http://school.example:8080/\n[room-204]\n[camera]\nrate=6\n") << school;
        QTest::newRow("an empty group at the end")
            << QByteArray("[HttpUrl]\nhttp=http://school.example:8080/\n[camera]\nrate=6\n[room-204]\n") << school;
        // Both keys survive a write here; what is lost is the second header, as the group's keys
        // are gathered under one.
        QTest::newRow("a group given twice")
            << QByteArray("[HttpUrl]\nhttp=http://school.example:8080/\n[camera]\nrate=6\n[HttpUrl]\nwsPort=18081\n")
            << school;
        // Lines Qt reads otherwise than they stand and writes back as it read them.
        QTest::newRow("backslashes Qt does not know")
            << QByteArray("[HttpUrl]\nhttp=http://school.example:8080/\n[camera]\nrate=6\n"
                          "[notes]\nshare=\\\\server\\class\\slides\nfolder=D:\\lessons\\new\n") << school;
        // Qt drops the inner quotes on reading, so a write cannot put them back where they stood.
        QTest::newRow("quotes inside a text")
            << QByteArray("[HttpUrl]\nhttp=http://school.example:8080/\n[camera]\nrate=6\n"
                          "deviceName=the \"front\" camera\n") << school;
        QByteArray random(600, '\0');
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        quint32 seed = 7;
        for (char &byte : random) {
            // The unsigned multiplication wraps modulo 2^32 by definition. From seed 7 the first
            // step gives 3429651764.
            seed = seed * 1103515245u + 12345u;
            // Bits 16 to 23 are taken, as the lowest bits of such a generator repeat quickly. The
            // first seed, 3429651764, shifted by 16 is 52332, and its low byte is 0x6C.
            byte = char(seed >> 16);
        }
        // The first two replacements keep the length, so the offsets after them hold. The last
        // puts 17 bytes in place of one and the array grows from 600 to 616.
        random.replace(100, 1, "=").replace(200, 1, "=").replace(300, 1, "\n[camera]\nrate=6\n");
        // The empty address makes the test skip its fixed expectations; just the comparison with
        // Qt's own reading applies.
        QTest::newRow("random bytes with =") << random << QString();
    }
    // clang-format on

    void skippedLinesAreKeptByACopyBeforeTheFirstWrite()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, http);
        writeFile(content);
        // Taken before KvConfig touches the file, as the reference for load and for what must
        // survive the write.
        const QVariantMap read = qtReads();

        KvConfig *config = KvConfig::instance();
        config->load();
        for (auto it = read.cbegin(); it != read.cend(); ++it) {
            // Splits at the first slash: "HttpUrl/http" has it at 7, giving left(7) and mid(8). A
            // key without a slash yields -1, which qMax turns into an empty group, while mid(0)
            // keeps the whole name.
            const int slash = it.key().indexOf(QLatin1Char('/'));
            QCOMPARE(KvConfig::getValue(it.key().left(qMax(slash, 0)), it.key().mid(slash + 1)), it.value());
        }
        if (!http.isEmpty()) {
            QCOMPARE(KvConfig::getString("HttpUrl", "http"), http);
            QCOMPARE(config->getCameraRate(), 6);
        }
        // Loading must leave the file byte for byte as it was and make no copy yet.
        QCOMPARE(readFile(KvConfig::filePath()), content);
        QCOMPARE(copies(), QStringList());

        // This first write triggers the copy. The key is a new one, so it can be taken out again
        // below to compare the rest.
        KvConfig::setString("UserData", "uid", "7");
        QCOMPARE(copies(), QStringList{"config.ini.bak"});
        QCOMPARE(readFile(KvConfig::filePath() + ".bak"), content);
        QCOMPARE(g_messages.filter("kept the file as").size(), 1);
        QVariantMap written = qtReads();
        // take also removes the new key, so the map left over must equal the one read before the
        // write.
        QCOMPARE(written.take("UserData/uid"), QVariant(QStringLiteral("7")));
        QCOMPARE(written, read);

        // By now the file holds what Qt wrote itself, so neither a save nor another single write
        // may add a copy or log about one.
        config->save();
        KvConfig::setString("HttpUrl", "wsPort", "18081");
        QCOMPARE(copies(), QStringList{"config.ini.bak"});
        QCOMPARE(g_messages.filter("kept the file as").size(), 1);
        if (!http.isEmpty()) {
            // Reloading shows that the values read beside the skipped lines have outlived three
            // writes.
            config->load();
            QCOMPARE(config->getCameraRate(), 6);
            QCOMPARE(KvConfig::getString("HttpUrl", "http"), http);
        }
    }

    // Every edit that a write would lose is kept, each in its own copy; a
    // file already kept as it is is not kept twice.
    void aCopyNeverReplacesAnEarlierOne()
    {
        const QByteArray first = "[HttpUrl]\nhttp=http://school.example:8080/\nnote for the admin\n";
        writeFile(first);
        KvConfig::setString("UserData", "uid", "7");
        // The write above has dropped the first note, so this text is Qt's own output plus a new
        // line Qt skips. It differs from the first copy and needs one of its own.
        const QByteArray second = readFile(KvConfig::filePath()) + "another note\n";
        writeFile(second);
        KvConfig::setString("UserData", "uid", "8");
        // The first text again, byte for byte. It is already in ".bak", so the third write must
        // not create a ".bak.3".
        writeFile(first);
        KvConfig::setString("UserData", "uid", "9");

        QCOMPARE(copies(), (QStringList{"config.ini.bak", "config.ini.bak.2"}));
        // The first copy still holds the original text, so the later one was put beside it and not
        // over it.
        QCOMPARE(readFile(KvConfig::filePath() + ".bak"), first);
        QCOMPARE(readFile(KvConfig::filePath() + ".bak.2"), second);
        QCOMPARE(KvConfig::getString("UserData", "uid"), QStringLiteral("9"));
        QCOMPARE(KvConfig::getString("HttpUrl", "http"), QStringLiteral("http://school.example:8080/"));
    }

    // What Qt reads and writes back whole needs no copy, also where it is no
    // plain line: a group header without its "]", a control byte in a value
    // (written back escaped), a group name with a blank (written back
    // "[room%20204]"), the "[General]" group, escapes Qt knows.
    // clang-format off
    void readableFilesStay_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("cameraId");
        QTest::newRow("a group header without its bracket")
            << QByteArray("[camera\ndeviceID=/dev/video2\nrate=6\n") << QStringLiteral("/dev/video2");
        // The literal is split after \x01 because a hex escape takes every hex digit that follows,
        // and the "e" of "era" is one.
        QTest::newRow("a control byte")
            << QByteArray("[camera]\ndeviceID=cam\x01" "era\nrate=6\n") << QString::fromLatin1("cam\x01" "era");
        QTest::newRow("a group Qt names otherwise as it writes it")
            << QByteArray("[room 204]\nseats=30\n[camera]\ndeviceID=/dev/video2\nrate=6\n") << QStringLiteral("/dev/video2");
        QTest::newRow("keys in the general group")
            << QByteArray("[General]\nnote=kept\n[camera]\ndeviceID=/dev/video2\nrate=6\n") << QStringLiteral("/dev/video2");
        QTest::newRow("escapes Qt writes back as they stand")
            << QByteArray("[notes]\nshare=\\\\server\\new\nfolder=C:\\temp\nsize=@Size(640 480)\n"
                          "[camera]\ndeviceID=/dev/video2\nrate=6\n") << QStringLiteral("/dev/video2");
    }
    // clang-format on

    void readableFilesStay()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, cameraId);
        writeFile(content);

        KvConfig *config = KvConfig::instance();
        config->load();
        QCOMPARE(config->getCameraRate(), 6);
        QCOMPARE(config->getCurCameraId(), cameraId);

        // Saving and loading again shows that the values survive a write, and the check at the end
        // that this write made no copy.
        config->save();
        config->load();
        QCOMPARE(config->getCameraRate(), 6);
        QCOMPARE(config->getCurCameraId(), cameraId);
        QCOMPARE(copies(), QStringList());
    }

    // A key before the first group is read as the General group: the file
    // stays, and a save keeps that key.
    void aKeyBeforeTheFirstGroupIsRead()
    {
        writeFile("note=kept\n[camera]\nrate=6\n");
        KvConfig *config = KvConfig::instance();
        config->load();
        QCOMPARE(config->getCameraRate(), 6);
        config->save();
        // Written back under "[General]", which the next write keeps.
        config->save();
        // A new reader sees the file as saved. QSettings addresses keys of the General group
        // without a prefix, hence plain "note".
        QSettings file(KvConfig::filePath(), QSettings::IniFormat);
        QCOMPARE(file.value("note").toString(), QStringLiteral("kept"));
        QCOMPARE(file.value("camera/rate").toInt(), 6);
        QCOMPARE(copies(), QStringList());
    }

    // What the program writes itself never needs a copy.
    void ownFilesAreSettings()
    {
        KvConfig::setString("HttpUrl", "http", "http://127.0.0.1:18080/");
        KvConfig::setValue("camera", "resolution", QSize(640, 480));
        // The text mixes what an ini file has to escape or quote: an equals sign, quotes, a line
        // break, a semicolon and characters outside ASCII. A raw line break here would leave ";b"
        // as a comment line.
        KvConfig::setString("UserData", "name", QStringLiteral("王老师 = \"a\"\n;b"));
        KvConfig::instance()->save();
        KvConfig::instance()->load();
        QCOMPARE(KvConfig::getString("UserData", "name"), QStringLiteral("王老师 = \"a\"\n;b"));
        // One more write, so that the file with the escaped text is itself examined before being
        // replaced.
        KvConfig::setString("UserData", "uid", "7");
        QCOMPARE(copies(), QStringList());
    }

    void saveWritesTheCachedKeysAndKeepsEverythingElse()
    {
        // These two keys go straight to the file and are not among those the cached object sets
        // below, so save has to leave them alone.
        KvConfig::setString(QStringLiteral("HttpUrl"), QStringLiteral("http"), QStringLiteral("http://example/"));
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("uid"), QStringLiteral("42"));

        KvConfig *config = KvConfig::instance();
        // Brings the shared object to a known state first; otherwise save could write values left
        // by an earlier test.
        config->load();
        config->setCurCameraId(QStringLiteral("/dev/video0"));
        config->setCurCameraName(QStringLiteral("摄像头"));
        config->setCameraResolution(QSize(640, 480));
        config->setCameraRate(15);
        config->setMirrorMode(false);
        config->setCurMicPhoneId(QStringLiteral("mic-1"));
        config->setCurMicPhoneName(QStringLiteral("麦克风"));
        config->setLoginUUID(QStringLiteral("0b8a6c1e-5d2f-4c1a-9e7b-3f4d2a1b0c9d"));
        config->save();

        QSettings file(KvConfig::filePath(), QSettings::IniFormat);
        file.setIniCodec("UTF-8");
        // The groups are compared as a whole list, so one added or lost fails. "connect" and
        // "path" appear although nothing here sets them, as save writes its cached defaults too.
        QCOMPARE(file.childGroups(),
                 (QStringList{"HttpUrl", "LoginUUID", "UserData", "camera", "connect", "micphone", "path"}));
        QCOMPARE(file.value("HttpUrl/http").toString(), QStringLiteral("http://example/"));
        QCOMPARE(file.value("UserData/uid").toString(), QStringLiteral("42"));
        QCOMPARE(file.value("camera/resolution").toSize(), QSize(640, 480));
        QCOMPARE(file.value("camera/mirro_mode").toBool(), false);
        QCOMPARE(file.value("micphone/deviceName").toString(), QStringLiteral("麦克风"));
        QCOMPARE(file.value("connect/max_speak_count").toInt(), 5);
        // save leaves the version out, although load reads it when the file has one.
        QVERIFY(!file.contains("version/version"));

        // What the next start reads back.
        config->setCurCameraId(QString());
        // The memory is changed to other values first, so the checks below can pass only if load
        // takes them from the file.
        config->setCameraRate(0);
        config->load();
        QCOMPARE(config->getCurCameraId(), QStringLiteral("/dev/video0"));
        QCOMPARE(config->getCurCameraName(), QStringLiteral("摄像头"));
        QCOMPARE(config->getCameraResolution(), QSize(640, 480));
        QCOMPARE(config->getCameraRate(), 15);
        QCOMPARE(config->getMirrorMode(), false);
        QCOMPARE(config->getCurMicPhoneId(), QStringLiteral("mic-1"));
        QCOMPARE(config->getLoginUUID(), QStringLiteral("0b8a6c1e-5d2f-4c1a-9e7b-3f4d2a1b0c9d"));
    }

    void valuesThatCannotBeConvertedReadAsZero()
    {
        // The keys are present but hold words. They must give zero or false, not the defaults -1,
        // 5 and true that a missing key gives.
        writeFile("[camera]\nrate=abc\nresolution=wide\nmirro_mode=perhaps\n[connect]\nmax_speak_count=many\n"
                  "[version]\nversion=2.3.4\n");
        KvConfig *config = KvConfig::instance();
        config->load();
        QCOMPARE(config->getCameraRate(), 0);
        QCOMPARE(config->GetMaxSpeakCount(), 0);
        QCOMPARE(config->getMirrorMode(), false);
        // An unreadable size gives an invalid QSize, whereas a missing one gives 0 x 0, which
        // counts as valid.
        QVERIFY(!config->getCameraResolution().isValid());
        QCOMPARE(config->getVersion(), QStringLiteral("2.3.4"));
    }

    void aReadOnlyFileIsReadAndAFailedSaveIsLogged()
    {
        writeFile("[camera]\ndeviceID=cam\n");
        QVERIFY(QFile::setPermissions(KvConfig::filePath(), QFileDevice::ReadOwner));
        // For a user such as root the permission bits do not prevent writing, so the save could
        // not fail and the case is skipped.
        if (QFileInfo(KvConfig::filePath()).isWritable())
            QSKIP("running with rights that ignore file permissions");

        KvConfig *config = KvConfig::instance();
        config->load();
        QCOMPARE(config->getCurCameraId(), QStringLiteral("cam"));
        QVERIFY(anyMessageContains(QStringLiteral("read-only")));

        // Drops what load logged, so that the "cannot" looked for below has to come from save.
        g_messages.clear();
        config->setCurCameraId(QStringLiteral("other"));
        config->save();
        QVERIFY2(anyMessageContains(QStringLiteral("cannot")), qPrintable(g_messages.join(QLatin1Char('\n'))));
        // The reload replaces "other" in memory with the file's "cam", which shows that the failed
        // save changed nothing on disk.
        config->load();
        QCOMPARE(config->getCurCameraId(), QStringLiteral("cam"));
    }

    void staticAccessorsReadAndWriteOneKey()
    {
        QVERIFY(!KvConfig::contains(QStringLiteral("UserData"), QStringLiteral("name")));
        QCOMPARE(KvConfig::getString(QStringLiteral("UserData"), QStringLiteral("name")), QString());
        // A missing key gives a variant holding an empty string, not an invalid variant; the two
        // do not compare equal.
        QCOMPARE(KvConfig::getValue(QStringLiteral("UserData"), QStringLiteral("name")), QVariant(QString()));
        KvConfig::setValue(QStringLiteral("UserData"), QStringLiteral("name"), QStringLiteral("王老师"));
        QVERIFY(KvConfig::contains(QStringLiteral("UserData"), QStringLiteral("name")));
        QCOMPARE(KvConfig::getString(QStringLiteral("UserData"), QStringLiteral("name")), QStringLiteral("王老师"));
        // The cached object does not see it; it is not one of its keys anyway.
        KvConfig::setString(QStringLiteral("camera"), QStringLiteral("deviceID"), QStringLiteral("written behind"));
        KvConfig::instance()->load();
        QCOMPARE(KvConfig::instance()->getCurCameraId(), QStringLiteral("written behind"));
    }

    void styleSheetsAreLoadedByClassName()
    {
        QWidget widget;
        // The widget starts with a sheet of its own, so the test can tell replacing and clearing
        // from doing nothing.
        widget.setStyleSheet(QStringLiteral("QWidget { color: red; }"));
        KvConfig::loadQss(&widget, QStringLiteral(":/qss/KvStartPage.qss"));
        QVERIFY(widget.styleSheet().contains(QStringLiteral("KvStartPage")));
        // A plain QWidget has no sheet of its own: the old one is cleared.
        KvConfig::loadQss(&widget);
        QCOMPARE(widget.styleSheet(), QString());
    }

    // clang-format off
    void isNeedUpdateComparesVersionsAsNumbers_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("newer");

        QTest::newRow("patch up") << "1.0.0" << "1.0.1" << true;
        QTest::newRow("same") << "1.0.0" << "1.0.0" << false;
        QTest::newRow("older") << "1.0.0" << "0.9.9" << false;
        // Compared as text, "1.10.0" would sort before "1.9.0"; as numbers 10 is greater than 9.
        QTest::newRow("minor 10 after 9") << "1.9.0" << "1.10.0" << true;
        QTest::newRow("major decides first") << "2.0.0" << "1.9.9" << false;
        // An offer needs exactly three parts. With two or four it is refused, however large its
        // numbers are.
        QTest::newRow("two parts never newer") << "1.0.0" << "9.9" << false;
        QTest::newRow("four parts never newer") << "1.0.0" << "9.9.9.9" << false;
        // "1..2" splits into 1, empty and 2, read as 1.0.2, which is above 1.0.1.
        QTest::newRow("empty part reads 0") << "1.0.1" << "1..2" << true;
        QTest::newRow("text part reads 0") << "1.0.0" << "1.x.1" << true;
        QTest::newRow("empty offer") << "1.0.0" << "" << false;
        // Short or odd versions in config.ini read their missing parts as 0.
        QTest::newRow("short current") << "1.0" << "1.0.1" << true;
        QTest::newRow("short current, same") << "1" << "1.0.0" << false;
        QTest::newRow("empty current") << "" << "0.0.1" << true;
        // The fourth part of the current version is ignored: 1.2.3 against 1.2.4 is decided by the
        // third part.
        QTest::newRow("long current") << "1.2.3.4" << "1.2.4" << true;
    }
    // clang-format on

    void isNeedUpdateComparesVersionsAsNumbers()
    {
        QFETCH(QString, current);
        QFETCH(QString, offered);
        QFETCH(bool, newer);

        // The current version goes in through the file and load, so short and empty texts take the
        // path they would take in a real config.ini.
        KvConfig::setString(QStringLiteral("version"), QStringLiteral("version"), current);
        KvConfig::instance()->load();
        // The getter returns the text as it stands, also when short or empty; missing parts count
        // as 0 in the comparison alone.
        QCOMPARE(KvConfig::instance()->getVersion(), current);
        QCOMPARE(KvConfig::instance()->isNeedUpdate(offered), newer);
        QVERIFY(anyMessageContains(QStringLiteral("isNeedUpdate cur version:")));
    }
};

QTEST_MAIN(TestKvConfig)
#include "tst_kvconfig.moc"
