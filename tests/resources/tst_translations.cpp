// Every text the program shows can be found by lupdate in the context it is
// translated in, and has its Chinese: reading the sources into the
// catalogues loses nothing and leaves nothing untranslated. Checked on the
// real catalogues, and on small trees made here to show that each kind of
// fault is found and named.
#include "cataloguecheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString SourceDir = QStringLiteral(ORBEL_SOURCE_DIR);
const QString Lupdate = QStringLiteral(ORBEL_LUPDATE);

// "catalogue:folder,folder" entries, as the build lists them.
QList<QPair<QString, QStringList>> catalogues()
{
    QList<QPair<QString, QStringList>> table;
    const QStringList entries = QStringLiteral(ORBEL_CATALOGUES).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        // For example "app:src/a,src/b" becomes "app" with the folders src/a and src/b below
        // SourceDir.
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        QStringList folders;
        for (const QString &folder : entry.section(QLatin1Char(':'), 1).split(QLatin1Char(',')))
            folders.append(SourceDir + QLatin1Char('/') + folder);
        table.append({name, folders});
    }
    return table;
}

void writeFile(const QString &path, const QByteArray &text)
{
    // Makes the parent folders first, so the first file written to a folder also creates it.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A catalogue of one context with one finished message. The texts go in as they are, so characters
// special to XML have to be escaped by the caller.
QByteArray catalogueWith(const QByteArray &context, const QByteArray &source, const QByteArray &translation)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"zh_CN\">\n"
           "<context>\n    <name>"
        + context + "</name>\n    <message>\n        <source>" + source + "</source>\n        <translation>"
        + translation + "</translation>\n    </message>\n</context>\n</TS>\n";
}

// Q_OBJECT gives the class its own translation context, so tr() in Page::show() belongs to "Page".
const QByteArray PageHeader = "#include <QObject>\n"
                              "class Page : public QObject\n{\n    Q_OBJECT\npublic:\n    void show();\n};\n";

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyCatalogueIsRead()
    {
        // Compares in both directions: a catalogue file the build does not list fails, and so does
        // a listed one that has no file.
        QStringList listed;
        for (const auto &catalogue : catalogues()) {
            listed.append(catalogue.first + QStringLiteral(".ts"));
            for (const QString &folder : catalogue.second)
                QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        }
        // QCOMPARE goes by position, and the folder's entries come sorted by name.
        listed.sort();
        const QStringList present = QDir(SourceDir + QStringLiteral("/resources/translations"))
                                        .entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name);
        QCOMPARE(listed, present);
    }

    // clang-format off
    void nothingIsLostOrLeftUntranslated_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QStringList>("folders");
        for (const auto &catalogue : catalogues())
            QTest::newRow(qPrintable(catalogue.first))
                << SourceDir + QStringLiteral("/resources/translations/") + catalogue.first + QStringLiteral(".ts")
                << catalogue.second;
    }
    // clang-format on

    void nothingIsLostOrLeftUntranslated()
    {
        QFETCH(QString, catalogue);
        QFETCH(QStringList, folders);
        // Holds the updated copy and is removed with it at the end of the row. The real catalogue
        // is only read.
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QStringList problems = CatalogueCheck(Lupdate, work.path()).problems(catalogue, folders);
        // One line each: the test's own message would cut a long list short.
        for (const QString &problem : problems)
            qWarning().noquote() << problem;
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 entries, named above").arg(problems.size())));
    }

    // clang-format off
    void aFaultIsNamed_data()
    {
        // An empty source or form means that page.cpp or page.ui is not written for that row.
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QStringList>("expected");

        const QByteArray none;
        // lupdate reads the calls as they are written. translate() gets a variable here and the
        // literal goes to pageText(), so nothing ties "hello" to the context and its entry
        // vanishes.
        QTest::newRow("text behind a wrapper")
            << QByteArray("#include <QCoreApplication>\n"
                          "static QString pageText(const char *source)\n"
                          "{ return QCoreApplication::translate(\"Page\", source); }\n"
                          "QString hello() { return pageText(\"hello\"); }\n")
            << none << catalogueWith("Page", "hello", "你好")
            << QStringList{QStringLiteral("vanished: [Page] \"hello\"")};
        // "hello" is found and has its translation. "bye" is new to the catalogue, so lupdate adds
        // it without one and it is the only problem.
        QTest::newRow("text without Chinese")
            << QByteArray("#include \"page.h\"\nvoid Page::show() { tr(\"hello\"); tr(\"bye\"); }\n") << none
            << catalogueWith("Page", "hello", "你好") << QStringList{QStringLiteral("untranslated: [Page] \"bye\"")};
        // Two faults at once: no source uses "hello", so it vanishes, and the title enters under
        // the form's class name, Page, without a translation.
        QTest::newRow("form title for translation")
            << none << QByteArray("<property name=\"windowTitle\"><string>Form</string></property>")
            << catalogueWith("Page", "hello", "你好")
            << QStringList{QStringLiteral("vanished: [Page] \"hello\""),
                           QStringLiteral("untranslated: [Page] \"Form\"")};
        // The row without a fault: notr keeps the title out of the catalogue, and "hello" is both
        // used and translated, so nothing may be named.
        QTest::newRow("form title not for translation")
            << QByteArray("#include \"page.h\"\nvoid Page::show() { tr(\"hello\"); }\n")
            << QByteArray("<property name=\"windowTitle\"><string notr=\"true\">Form</string></property>")
            << catalogueWith("Page", "hello", "你好") << QStringList();
    }
    // clang-format on

    void aFaultIsNamed()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, form);
        QFETCH(QByteArray, catalogue);
        QFETCH(QStringList, expected);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.filePath(QStringLiteral("pages"));
        writeFile(folder + QStringLiteral("/page.h"), PageHeader);
        if (!source.isEmpty())
            writeFile(folder + QStringLiteral("/page.cpp"), source);
        if (!form.isEmpty())
            writeFile(folder + QStringLiteral("/page.ui"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n<class>Page</class>\n"
                      "<widget class=\"QWidget\" name=\"Page\">\n"
                          + form + "\n</widget>\n</ui>\n");
        const QString pages = root.filePath(QStringLiteral("pages.ts"));
        writeFile(pages, catalogue);
        // The copy takes the catalogue's file name. It needs a folder other than root, or its path
        // would be that of pages.ts itself, which problems() removes before copying.
        const QString work = root.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(work));

        QStringList problems = CatalogueCheck(Lupdate, work).problems(pages, {folder});
        // Both lists are sorted, so a row may give its problems in any order and does not depend
        // on where lupdate puts new entries.
        problems.sort();
        expected.sort();
        QCOMPARE(problems, expected);
    }
};

// No window is needed, so the test also runs without a display.
QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
