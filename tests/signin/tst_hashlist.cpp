// The file lists of an update: reading, comparing, and refusing names that
// would lead outside the program folder; and the digest of a file on disk.

#include "signin/filedigest.h"
#include "signin/hashlist.h"

#include "devserver/devupdatehost.h"
#include "testinstallation.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QTest>

namespace {

// Puts a list file into the sandbox and returns its path, so a HashList can be built from it in
// one expression. Tests that need two lists at once give them different names; writing to the same
// name replaces the content.
QString writeList(const QString &name, const QByteArray &bytes)
{
    const QString path = TestSupport::sandbox() + QStringLiteral("/lists/") + name;
    TestInstallation::writeFile(path, bytes);
    return path;
}

// Reference digest, worked out in memory by Qt. It is the raw 20 bytes and not hex text, which is
// the form HashList::digest() and FileDigest::sha1() are compared in.
QByteArray sha1(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

} // namespace

// Checks how file lists are read and compared, which names they may hold, and how a file on disk
// is digested. Most tests let DevUpdateHost::hashList() turn name and content pairs into list
// text, store it with writeList() and read it back through HashList. Only the malformed entries
// are written by hand. Each test builds its own files, so the order of the tests does not matter.
class TestHashList : public QObject
{
    Q_OBJECT

private slots:
    void readsSizesAndDigests()
    {
        const QByteArray library(3000, 'x');
        const HashList list(writeList(QStringLiteral("read.sha1"),
                                      DevUpdateHost::hashList({{"OrbelClient", "abc"}, {"plugins/a.so", library}})));
        QVERIFY(list.isReadable());
        QCOMPARE(list.keys(), (QStringList{"OrbelClient", "plugins/a.so"}));
        QCOMPARE(list.size(QStringLiteral("plugins/a.so")), qint64(3000));
        QCOMPARE(list.digest(QStringLiteral("plugins/a.so")), sha1(library));
        // An unknown name gives an empty digest, so callers can ask without looking in keys()
        // first.
        QCOMPARE(list.digest(QStringLiteral("missing")), QByteArray());
    }

    // clang-format off
    void entriesWithoutACheckableDigest_data()
    {
        // The value is the raw text after the equals sign; size and hasDigest are what HashList
        // must make of it.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("hasDigest");
        QTest::newRow("two items") << QByteArray("3, a9993e364706816aba3e25717850c26c9cd0d89d") << qint64(3) << true;
        QTest::newRow("upper-case hex") << QByteArray("3, A9993E364706816ABA3E25717850C26C9CD0D89D") << qint64(3) << true;
        // Without exactly two items nothing is taken from the entry: the size is -1 here, and also
        // in the next row, although that one starts with a usable 3.
        QTest::newRow("one item") << QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d") << qint64(-1) << false;
        QTest::newRow("three items") << QByteArray("3, 4, a9993e364706816aba3e25717850c26c9cd0d89d") << qint64(-1) << false;
        // Size and digest are judged apart. Six hex digits make 3 bytes instead of 20, so the
        // digest is dropped while the size 3 stays.
        QTest::newRow("short digest") << QByteArray("3, a9993e") << qint64(3) << false;
        QTest::newRow("not hex") << QByteArray("3, z9993e364706816aba3e25717850c26c9cd0d89d") << qint64(3) << false;
    }
    // clang-format on

    void entriesWithoutACheckableDigest()
    {
        QFETCH(QByteArray, value);
        const HashList list(writeList(QStringLiteral("entry.sha1"), "[General]\nfile=" + value + "\n"));
        QTEST(list.size(QStringLiteral("file")), "size");
        QTEST(!list.digest(QStringLiteral("file")).isEmpty(), "hasDigest");
    }

    void aMissingOrEmptyListHasNoKeys()
    {
        const HashList missing(TestSupport::sandbox() + QStringLiteral("/no/such.sha1"));
        QVERIFY(!missing.isReadable());
        QVERIFY(missing.keys().isEmpty());
        const HashList empty(writeList(QStringLiteral("empty.sha1"), QByteArray()));
        QVERIFY(empty.keys().isEmpty());
    }

    void comparesByDigest()
    {
        // "old" and "new" are both 3 bytes long, so only the digest can tell the two versions of
        // "changed" apart.
        const HashList installed(writeList(
            QStringLiteral("installed.sha1"),
            DevUpdateHost::hashList({{"same", "1"}, {"changed", "old"}, {"dropped", "x"}, {"plugins/a.so", "a"}})));
        const HashList server(writeList(
            QStringLiteral("server.sha1"),
            DevUpdateHost::hashList({{"same", "1"}, {"changed", "new"}, {"added", "y"}, {"plugins/a.so", "b"}})));
        QStringList added, removed;
        HashList::compare(server, installed, &added, &removed);
        // A changed file, same size or not, stands in both lists.
        QCOMPARE(added, (QStringList{"added", "changed", "plugins/a.so"}));
        // Each result is sorted by name, whatever order the entries were given in, and "same"
        // appears in neither.
        QCOMPARE(removed, (QStringList{"changed", "dropped", "plugins/a.so"}));
    }

    void identicalListsDifferInNothing()
    {
        const QByteArray bytes = DevUpdateHost::hashList({{"a", "1"}, {"b/c", "2"}});
        QStringList added, removed;
        HashList::compare(HashList(writeList(QStringLiteral("one.sha1"), bytes)),
                          HashList(writeList(QStringLiteral("two.sha1"), bytes)), &added, &removed);
        QVERIFY(added.isEmpty());
        QVERIFY(removed.isEmpty());
    }

    // clang-format off
    void namesThatCouldLeaveTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "OrbelClient" << true;
        QTest::newRow("in a folder") << "plugins/platforms/libqxcb.so" << true;
        QTest::newRow("dots inside a name") << "lib..so" << true;
        QTest::newRow("parent") << "../evil" << false;
        // One folder down and two up: the path ends beside the program folder, although it starts
        // inside it.
        QTest::newRow("parent inside") << "plugins/../../evil" << false;
        // Leads back to the program folder itself, which is no file to write, just as "." is none.
        QTest::newRow("ends in parent") << "plugins/.." << false;
        QTest::newRow("current") << "./a" << true;
        QTest::newRow("current inside") << "plugins/./a.so" << true;
        QTest::newRow("the folder itself") << "." << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        // A colon or a backslash is part of a file name here.
        QTest::newRow("colon") << "C:/Windows/evil.dll" << true;
        QTest::newRow("leading colon") << ":a" << true;
        QTest::newRow("backslash") << "..\\evil" << true;
        QTest::newRow("list separator") << "a$b" << false;
        QTest::newRow("empty") << "" << false;
        // An empty segment adds no level, so this is the same file as a/b.
        QTest::newRow("empty segment") << "a//b" << true;
    }
    // clang-format on

    void namesThatCouldLeaveTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(HashList::isSafeName(name), safe);
        // localPath() must agree with isSafeName(): it gives an empty path for exactly the names
        // that are refused. The slash at the end of the expected prefix matters, because a sibling
        // such as /tmp/x/data2 would match without it.
        const QString path = HashList::localPath(QStringLiteral("/tmp/x/data"), name);
        QCOMPARE(!path.isEmpty(), safe);
        if (safe)
            QVERIFY(path.startsWith(QLatin1String("/tmp/x/data/")));
    }

    void aListedNameWithDotsIsUnsafe()
    {
        // A bad name does not make the list unreadable; unsafeKeys() reports it and leaves out
        // "ok".
        const HashList list(
            writeList(QStringLiteral("outside.sha1"), DevUpdateHost::hashList({{"ok", "1"}, {"../evil.txt", "2"}})));
        QCOMPARE(list.unsafeKeys(), QStringList{"../evil.txt"});
    }

    void digestsAFileOnDisk()
    {
        // The numbers 0 to 4999 written one after another: 10 + 180 + 2700 + 16000 = 18890 bytes.
        // The text keeps changing, so a block read twice or left out would change the digest.
        QByteArray bytes;
        for (int i = 0; i < 5000; ++i)
            bytes += QByteArray::number(i);
        const QString path = TestSupport::sandbox() + QStringLiteral("/digest.bin");
        TestInstallation::writeFile(path, bytes);
        QCOMPARE(FileDigest::sha1(path), sha1(bytes));
        QString error;
        // A file that cannot be opened gives an empty digest and a reason. The error pointer is
        // optional, as the call above shows.
        QVERIFY(FileDigest::sha1(path + QStringLiteral(".missing"), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHashList)
#include "tst_hashlist.moc"
