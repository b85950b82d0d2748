// The project's folders depend only downward, in the order cmake/layers.txt
// writes: checked on the real tree, and on small trees made here to show that
// each kind of breach is found and named.
#include "layeringcheck.h"

#include <QDir>
#include <QMap>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Both the checks on the real tree and the ones on small trees made in a temporary folder read
// this one rules file, so editing cmake/layers.txt can change the expected results of the data
// rows below.
QString layersFile()
{
    // ORBEL_SOURCE_DIR has to be defined as a quoted string: it is joined to the rest by literal
    // concatenation at compile time.
    return QStringLiteral(ORBEL_SOURCE_DIR "/cmake/layers.txt");
}

// Loads the rules afresh on each call and gives back a copy, so no test shares rule state with
// another.
LayerRules projectRules()
{
    LayerRules rules;
    QString error;
    // QVERIFY expands to a bare return and cannot stand in a function with a return value, so
    // rules that fail to load end the whole program here, with the loader's message.
    if (!rules.load(layersFile(), &error))
        qFatal("%s", qPrintable(error));
    return rules;
}

// Makes one file of a fixture tree, replacing a file already at that path.
void writeFile(const QString &root, const QString &path, const QByteArray &text)
{
    const QString full = root + QLatin1Char('/') + path;
    // Opening a file does not create its folders. For "signin/filedigest.h" this makes signin
    // under the root; for a bare "CMakeLists.txt" the parent is the root itself, and mkpath
    // accepts a folder that exists.
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    // A failure here marks the running test as failed but returns only from this helper; the
    // caller goes on with its next line.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A small tree's files by path; CMake needs every source a target names to exist.
using Files = QMap<QString, QByteArray>;

// CMake as the build this test comes from runs it.
BuildGraph::Tools buildTools()
{
    BuildGraph::Tools tools;
    tools.cmake = QStringLiteral(ORBEL_CMAKE_COMMAND);
    tools.generator = QStringLiteral(ORBEL_CMAKE_GENERATOR);
    // The fixture trees have caches of their own, so the make program, compiler and Qt folder are
    // handed over instead of being searched for, which could turn up others than the build uses.
    tools.cacheEntries = QStringList{QStringLiteral("-DCMAKE_MAKE_PROGRAM=" ORBEL_CMAKE_MAKE_PROGRAM),
                                     QStringLiteral("-DCMAKE_CXX_COMPILER=" ORBEL_CXX_COMPILER),
                                     QStringLiteral("-DQt5_DIR=" ORBEL_QT5_DIR)};
    return tools;
}

// Writes `files` under `root` with a top CMakeLists.txt that adds the
// folders, as the project's own does, and returns the link breaches CMake's
// graph of that tree shows.
QStringList linkBreachesOf(const QString &root, const Files &files)
{
    QByteArray top = "cmake_minimum_required(VERSION 3.20)\nproject(Fixture LANGUAGES CXX)\n";
    QStringList folders;
    // QMap walks its keys in sorted order, so activities is added before core although it links
    // orbel_core. CMake accepts this, because it resolves the names in target_link_libraries only
    // when it generates.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        writeFile(root, it.key(), it.value());
        // The slash in the suffix limits this to files inside a folder: "core/CMakeLists.txt"
        // yields core, while a top-level CMakeLists.txt is passed over.
        if (it.key().endsWith(QLatin1String("/CMakeLists.txt")))
            folders << QFileInfo(it.key()).path();
    }
    for (const QString &folder : qAsConst(folders))
        top += "add_subdirectory(" + folder.toUtf8() + ")\n";
    // Written after the loop, once the folder list is complete; a top CMakeLists.txt among `files`
    // would be overwritten here.
    writeFile(root, QStringLiteral("CMakeLists.txt"), top);

    BuildGraph graph;
    QString error;
    // The error text is returned as if it were the only breach, so the caller's comparison fails
    // and shows why the graph could not be loaded.
    if (!graph.load(buildTools(), root, &error))
        return QStringList{error};
    return LayeringCheck(root, projectRules()).linkBreaches(graph);
}

// The lower part of the project in small: core, and activities below
// classroom, each a library with one source.
Files smallTree()
{
    // The links and includes here all point downward, so a breach found in a changed copy comes
    // from the change. Only the top file calls project(), so PROJECT_SOURCE_DIR is the tree's
    // root; orbel_core passes it on as a PUBLIC include path, which is how <core/kvconfig.h> is
    // found from activities.
    return Files{
        {QStringLiteral("core/CMakeLists.txt"),
         "add_library(orbel_core STATIC kvconfig.cpp kvconfig.h)\n"
         "target_include_directories(orbel_core PUBLIC ${PROJECT_SOURCE_DIR})\n"},
        {QStringLiteral("core/kvconfig.cpp"), "#include \"kvconfig.h\"\n"},
        {QStringLiteral("core/kvconfig.h"), "#pragma once\n"},
        {QStringLiteral("activities/CMakeLists.txt"),
         "add_library(orbel_activities STATIC redpacket.cpp)\n"
         "target_link_libraries(orbel_activities PUBLIC orbel_core)\n"},
        {QStringLiteral("activities/redpacket.cpp"), "#include <core/kvconfig.h>\n"},
        {QStringLiteral("classroom/CMakeLists.txt"),
         "add_library(orbel_classroom STATIC kvbasicframe.cpp kvbasicframe.h)\n"
         "target_link_libraries(orbel_classroom PUBLIC orbel_activities orbel_core)\n"},
        {QStringLiteral("classroom/kvbasicframe.cpp"), "#include \"kvbasicframe.h\"\n"},
        {QStringLiteral("classroom/kvbasicframe.h"), "#pragma once\n#include \"activities/redpacket.h\"\n"},
    };
}

} // namespace

// The macro specializes a template of the global namespace, so it has to stand outside the unnamed
// one. It lets a data column hold a Files value.
Q_DECLARE_METATYPE(Files)

class TestLayering : public QObject
{
    Q_OBJECT

private slots:
    void theProductIncludesOnlyDownward()
    {
        const QStringList breaches = LayeringCheck(QStringLiteral(ORBEL_SOURCE_DIR), projectRules()).includeBreaches();
        // The breaches are joined by line breaks so that one failing run names them all.
        QVERIFY2(breaches.isEmpty(), qPrintable(breaches.join(QLatin1Char('\n'))));
    }

    void theProductLinksOnlyDownward()
    {
        // The whole tree as the build configures it, tests and benchmarks
        // included: nothing below them may link them either.
        BuildGraph graph;
        QString error;
        QVERIFY2(graph.load(buildTools(), QStringLiteral(ORBEL_SOURCE_DIR), &error), qPrintable(error));
        // A graph CMake wrote in a form this test no longer reads would pass
        // any tree: it must at least show a link every build has.
        const auto links = graph.links();
        // std::any_of is false for an empty list, so a graph without links fails here instead of
        // passing the breach check below.
        QVERIFY(std::any_of(links.cbegin(), links.cend(), [](const BuildGraph::Link &link) {
            return link.from == QLatin1String("orbel_classroom") && link.to == QLatin1String("orbel_core");
        }));

        const QStringList breaches =
            LayeringCheck(QStringLiteral(ORBEL_SOURCE_DIR), projectRules()).linkBreaches(graph);
        QVERIFY2(breaches.isEmpty(), qPrintable(breaches.join(QLatin1Char('\n'))));
    }

    void everyFolderHasAPlace()
    {
        QCOMPARE(LayeringCheck(QStringLiteral(ORBEL_SOURCE_DIR), projectRules()).unplacedFolders(), QStringList());
    }

    // Only docks is reported: core and tests have a place in the rules, and scripts holds no
    // CMakeLists.txt. CMake is not run on this tree, so the sources its files name need not exist.
    void aNewFolderNeedsAPlace()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        writeFile(root.path(), QStringLiteral("core/CMakeLists.txt"), "add_library(orbel_core STATIC a.cpp)\n");
        writeFile(root.path(), QStringLiteral("tests/CMakeLists.txt"), "add_subdirectory(core)\n");
        writeFile(root.path(), QStringLiteral("docks/CMakeLists.txt"), "add_library(orbel_docks STATIC d.cpp)\n");
        writeFile(root.path(), QStringLiteral("scripts/build.sh"), "#!/bin/sh\n");
        QCOMPARE(LayeringCheck(root.path(), projectRules()).unplacedFolders(), QStringList{QStringLiteral("docks")});
    }

    // clang-format off
    void anIncludeIsJudgedByTheOrder_data()
    {
        // `file` is the one source written to the tree, `include` the path it includes in quotes,
        // and `allowed` tells whether the check must stay silent. The included file is never
        // created, so the verdict has to come from the path as written.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("down one layer") << "service/a.cpp" << "core/kvconfig.h" << true;
        QTest::newRow("down several layers") << "app/main.cpp" << "platform/x.h" << true;
        QTest::newRow("own folder by path") << "core/a.cpp" << "core/b.h" << true;
        // Neither this bare name nor ui_form.h below exists in the tree or names a folder, and
        // neither may be reported.
        QTest::newRow("own header") << "core/a.cpp" << "b.h" << true;
        QTest::newRow("generated form") << "calendar/form.cpp" << "ui_form.h" << true;
        QTest::newRow("tool to resources") << "video/tools/draw.cpp" << "resources/tools/imagekit.h" << true;
        QTest::newRow("up one layer") << "core/kvconfig.cpp" << "service/tzhttpfnc.h" << false;
        QTest::newRow("up to the program") << "classroom/a.cpp" << "app/b.h" << false;
        // Folders of one layer may not use each other. This row and the two after it try that
        // between different pairs of neighbours.
        QTest::newRow("beside") << "calendar/a.cpp" << "signin/upgrademanager.h" << false;
        QTest::newRow("beside, other way") << "video/a.cpp" << "calendar/b.h" << false;
        QTest::newRow("same layer at the bottom") << "platform/a.cpp" << "resources/b.h" << false;
        QTest::newRow("helper program uses video") << "snapwell/main.cpp" << "video/a.h" << true;
        QTest::newRow("helper program reaches classroom") << "snapwell/main.cpp" << "classroom/a.h" << false;
        // This row and the next share folder and header but differ in result, so a rule can hold
        // for a single file and not for the whole folder.
        QTest::newRow("stand-in server reaches core") << "devserver/devserver.cpp" << "core/kvconfig.h" << false;
        QTest::newRow("server fixture uses core") << "devserver/devserverfixture.cpp" << "core/kvconfig.h" << true;
        QTest::newRow("updater uses the digests") << "updater/u.cpp" << "signin/filedigest.h" << true;
        QTest::newRow("updater reaches sign-in") << "updater/u.cpp" << "signin/kvloginpage.h" << false;
        // The text of signin/filedigestx.h begins with signin/filedigest, so a plain startsWith
        // would let it through on the strength of the rule for the digests.
        QTest::newRow("prefix is not a folder") << "updater/u.cpp" << "signin/filedigestx.h" << false;
        QTest::newRow("library uses the program") << "core/a.cpp" << "snapwell/b.h" << false;
        QTest::newRow("library uses a test helper") << "core/a.cpp" << "tests/common/b.h" << false;
    }
    // clang-format on

    void anIncludeIsJudgedByTheOrder()
    {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, allowed);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        writeFile(root.path(), file,
                  QByteArrayLiteral("#pragma once\n\n#include <QString>\n#include \"") + include.toUtf8()
                      + QByteArrayLiteral("\"\n"));
        const QStringList breaches = LayeringCheck(root.path(), projectRules()).includeBreaches();
        if (allowed) {
            QCOMPARE(breaches, QStringList());
        } else {
            // The folder is the first part of the include path. For core/kvconfig.cpp the text
            // becomes: core/kvconfig.cpp:4: #include "service/tzhttpfnc.h" reaches service.
            const QString expected = QStringLiteral("%1:4: #include \"%2\" reaches %3")
                                         .arg(file, include, include.section(QLatin1Char('/'), 0, 0));
            QCOMPARE(breaches, QStringList{expected});
        }
    }

    void aLinkLineIsJudgedByTheOrder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // core and service link each other, which CMake accepts for static libraries, so it is the
        // check that has to object. The folder signin holds two targets: orbel_updatefiles is
        // built from the files updater may use, orbel_signin from the login page, so the folder
        // alone cannot decide whether a link is allowed.
        const Files files{
            {QStringLiteral("core/CMakeLists.txt"),
             "add_library(orbel_core STATIC a.cpp a.h)\n"
             "# orbel_classroom in a comment is no link\n"
             "target_link_libraries(orbel_core PUBLIC orbel_platform\n"
             "    PRIVATE orbel_service)\n"},
            {QStringLiteral("core/a.cpp"), ""},
            {QStringLiteral("core/a.h"), ""},
            {QStringLiteral("platform/CMakeLists.txt"), "add_library(orbel_platform STATIC p.cpp)\n"},
            {QStringLiteral("platform/p.cpp"), ""},
            {QStringLiteral("service/CMakeLists.txt"),
             "add_library(orbel_service STATIC s.cpp)\ntarget_link_libraries(orbel_service PUBLIC orbel_core)\n"},
            {QStringLiteral("service/s.cpp"), ""},
            {QStringLiteral("signin/CMakeLists.txt"),
             "add_library(orbel_signin STATIC kvloginpage.cpp)\n"
             "add_library(orbel_updatefiles STATIC filedigest.cpp filedigest.h hashlist.cpp)\n"},
            {QStringLiteral("signin/kvloginpage.cpp"), ""},
            {QStringLiteral("signin/filedigest.cpp"), ""},
            {QStringLiteral("signin/filedigest.h"), ""},
            {QStringLiteral("signin/hashlist.cpp"), ""},
            {QStringLiteral("updater/CMakeLists.txt"),
             "add_library(orbel_updater STATIC u.cpp)\n"
             "target_link_libraries(orbel_updater PUBLIC orbel_updatefiles)\n"
             "add_executable(OrbelUpdater main.cpp)\n"
             "target_link_libraries(OrbelUpdater PRIVATE orbel_updater orbel_signin)\n"},
            {QStringLiteral("updater/u.cpp"), ""},
            {QStringLiteral("updater/main.cpp"), ""},
        };

        // The list is compared whole and in order. The links to orbel_platform, orbel_updatefiles
        // and the updater's own library must be absent, and so must the name in the CMake comment.
        QCOMPARE(linkBreachesOf(root.path(), files),
                 (QStringList{QStringLiteral("core/CMakeLists.txt: orbel_core links orbel_service of service"),
                              QStringLiteral("updater/CMakeLists.txt: OrbelUpdater links orbel_signin of signin")}));
    }

    // Upward uses the compiler and CMake accept however they are written.
    // clang-format off
    void anUpwardUseIsFoundHoweverWritten_data()
    {
        // `changes` holds files that replace those of the small tree; `breaches` is the complete
        // list expected, link breaches before include breaches.
        QTest::addColumn<Files>("changes");
        QTest::addColumn<QStringList>("breaches");

        QTest::newRow("include in angle brackets")
            << Files{{QStringLiteral("activities/redpacket.cpp"), "#include <classroom/kvbasicframe.h>\n"}}
            << QStringList{QStringLiteral(
                   "activities/redpacket.cpp:1: #include <classroom/kvbasicframe.h> reaches classroom")};
        // The path has to be resolved from the including file's folder, activities, to reach
        // classroom. The message still shows the include as it was written, dots and quotes
        // included.
        QTest::newRow("include by a relative path")
            << Files{{QStringLiteral("activities/redpacket.cpp"), "#include \"../classroom/kvbasicframe.h\"\n"}}
            << QStringList{QStringLiteral(
                   "activities/redpacket.cpp:1: #include \"../classroom/kvbasicframe.h\" reaches classroom")};
        // The link line itself never spells orbel_classroom, so reading the text would miss it;
        // only CMake's graph has ${frame} expanded.
        QTest::newRow("link through a variable")
            << Files{{QStringLiteral("activities/CMakeLists.txt"),
                      "add_library(orbel_activities STATIC redpacket.cpp)\n"
                      "set(frame orbel_classroom)\n"
                      "target_link_libraries(orbel_activities PUBLIC orbel_core ${frame})\n"}}
            << QStringList{
                   QStringLiteral("activities/CMakeLists.txt: orbel_activities links orbel_classroom of classroom")};
    }
    // clang-format on

    void anUpwardUseIsFoundHoweverWritten()
    {
        QFETCH(Files, changes);
        QFETCH(QStringList, breaches);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        Files files = smallTree();
        // insert() replaces the value of a key already present, so a row swaps out one file and
        // keeps the rest of the tree.
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            files.insert(it.key(), it.value());

        // This call also writes the files to disk, so it has to come before includeBreaches(),
        // which reads them from there.
        QStringList found = linkBreachesOf(root.path(), files);
        found += LayeringCheck(root.path(), projectRules()).includeBreaches();
        QCOMPARE(found, breaches);
    }

    void aFormsWidgetHeaderIsAnInclude()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        writeFile(root.path(), QStringLiteral("calendar/lessoncard.ui"),
                  "<ui version=\"4.0\">\n <customwidgets>\n  <customwidget>\n"
                  "   <class>KvNetworkLabelImage</class>\n   <header>core/kvnetworklabelimage.h</header>\n"
                  "  </customwidget>\n  <customwidget>\n"
                  "   <class>StudentTreeView</class>\n"
                  "   <header location=\"global\">classroom/studenttreeview.h</header>\n"
                  "  </customwidget>\n </customwidgets>\n</ui>\n");
        QCOMPARE(LayeringCheck(root.path(), projectRules()).includeBreaches(),
                 QStringList{QStringLiteral(
                     "calendar/lessoncard.ui:9: #include <classroom/studenttreeview.h> reaches classroom")});
    }

    void aRulesFileItCannotReadIsAnError()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        writeFile(root.path(), QStringLiteral("layers.txt"), "layer core\nlayers service\n");
        LayerRules rules;
        QString error;
        QVERIFY(!rules.load(root.path() + QStringLiteral("/layers.txt"), &error));
        // The message starts with the path of the temporary folder, which differs from run to run,
        // so only its end is compared.
        QVERIFY2(error.endsWith(QStringLiteral("layers.txt:2: cannot read \"layers service\"")), qPrintable(error));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
