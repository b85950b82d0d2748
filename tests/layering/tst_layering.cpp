// The project's folders depend only downward, in the order cmake/layers.txt
// writes: checked on the real tree, and on small trees made here to show that
// each kind of breach is found and named.
#include "layeringcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString layersFile()
{
    return QStringLiteral(ORBEL_SOURCE_DIR "/cmake/layers.txt");
}

LayerRules projectRules()
{
    LayerRules rules;
    QString error;
    if (!rules.load(layersFile(), &error))
        qFatal("%s", qPrintable(error));
    return rules;
}

void writeFile(const QString &root, const QString &path, const QByteArray &text)
{
    const QString full = root + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestLayering : public QObject
{
    Q_OBJECT

private slots:
    void theProductIncludesOnlyDownward()
    {
        const QStringList breaches = LayeringCheck(QStringLiteral(ORBEL_SOURCE_DIR), projectRules()).includeBreaches();
        QVERIFY2(breaches.isEmpty(), qPrintable(breaches.join(QLatin1Char('\n'))));
    }

    void theProductLinksOnlyDownward()
    {
        const QStringList breaches = LayeringCheck(QStringLiteral(ORBEL_SOURCE_DIR), projectRules()).linkBreaches();
        QVERIFY2(breaches.isEmpty(), qPrintable(breaches.join(QLatin1Char('\n'))));
    }

    void anIncludeIsJudgedByTheOrder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("down one layer") << "service/a.cpp" << "core/kvconfig.h" << true;
        QTest::newRow("down several layers") << "app/main.cpp" << "platform/x.h" << true;
        QTest::newRow("own folder by path") << "core/a.cpp" << "core/b.h" << true;
        QTest::newRow("own header") << "core/a.cpp" << "b.h" << true;
        QTest::newRow("generated form") << "calendar/form.cpp" << "ui_form.h" << true;
        QTest::newRow("tool to resources") << "video/tools/draw.cpp" << "resources/tools/imagekit.h" << true;
        QTest::newRow("up one layer") << "core/kvconfig.cpp" << "service/tzhttpfnc.h" << false;
        QTest::newRow("up to the program") << "classroom/a.cpp" << "app/b.h" << false;
        QTest::newRow("beside") << "calendar/a.cpp" << "signin/upgrademanager.h" << false;
        QTest::newRow("beside, other way") << "video/a.cpp" << "calendar/b.h" << false;
        QTest::newRow("same layer at the bottom") << "platform/a.cpp" << "resources/b.h" << false;
        QTest::newRow("helper program uses video") << "snapwell/main.cpp" << "video/a.h" << true;
        QTest::newRow("helper program reaches classroom") << "snapwell/main.cpp" << "classroom/a.h" << false;
        QTest::newRow("stand-in server reaches core") << "devserver/devserver.cpp" << "core/kvconfig.h" << false;
        QTest::newRow("server fixture uses core") << "devserver/devserverfixture.cpp" << "core/kvconfig.h" << true;
        QTest::newRow("updater uses the digests") << "updater/u.cpp" << "signin/filedigest.h" << true;
        QTest::newRow("updater reaches sign-in") << "updater/u.cpp" << "signin/kvloginpage.h" << false;
        QTest::newRow("prefix is not a folder") << "updater/u.cpp" << "signin/filedigestx.h" << false;
        QTest::newRow("library uses the program") << "core/a.cpp" << "snapwell/b.h" << false;
    }

    void anIncludeIsJudgedByTheOrder()
    {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, allowed);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        writeFile(root.path(), file, QByteArrayLiteral("#pragma once\n\n#include <QString>\n#include \"")
                                         + include.toUtf8() + QByteArrayLiteral("\"\n"));
        const QStringList breaches = LayeringCheck(root.path(), projectRules()).includeBreaches();
        if (allowed) {
            QCOMPARE(breaches, QStringList());
        } else {
            const QString expected = QStringLiteral("%1:4: #include \"%2\" reaches %3")
                                         .arg(file, include, include.section(QLatin1Char('/'), 0, 0));
            QCOMPARE(breaches, QStringList{expected});
        }
    }

    void aLinkLineIsJudgedByTheOrder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        writeFile(root.path(), QStringLiteral("core/CMakeLists.txt"),
                  "add_library(orbel_core STATIC a.cpp a.h)\n"
                  "# orbel_classroom in a comment is no link\n"
                  "target_link_libraries(orbel_core PUBLIC Qt5::Core orbel_platform\n"
                  "    PRIVATE orbel_service)\n");
        writeFile(root.path(), QStringLiteral("platform/CMakeLists.txt"), "add_library(orbel_platform STATIC p.cpp)\n");
        writeFile(root.path(), QStringLiteral("service/CMakeLists.txt"),
                  "add_library(orbel_service STATIC s.cpp)\ntarget_link_libraries(orbel_service PUBLIC orbel_core)\n");
        writeFile(root.path(), QStringLiteral("signin/CMakeLists.txt"),
                  "add_library(orbel_signin STATIC kvloginpage.cpp)\n"
                  "add_library(orbel_updatefiles STATIC filedigest.cpp filedigest.h hashlist.cpp)\n");
        writeFile(root.path(), QStringLiteral("updater/CMakeLists.txt"),
                  "add_library(orbel_updater STATIC u.cpp)\n"
                  "target_link_libraries(orbel_updater PUBLIC orbel_updatefiles)\n"
                  "add_executable(OrbelUpdater main.cpp)\n"
                  "target_link_libraries(OrbelUpdater PRIVATE orbel_updater orbel_signin)\n");

        QCOMPARE(LayeringCheck(root.path(), projectRules()).linkBreaches(),
                 (QStringList{QStringLiteral("core/CMakeLists.txt: orbel_core links orbel_service of service"),
                              QStringLiteral("updater/CMakeLists.txt: OrbelUpdater links orbel_signin of signin")}));
    }

    void aRulesFileItCannotReadIsAnError()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        writeFile(root.path(), QStringLiteral("layers.txt"), "layer core\nlayers service\n");
        LayerRules rules;
        QString error;
        QVERIFY(!rules.load(root.path() + QStringLiteral("/layers.txt"), &error));
        QVERIFY2(error.endsWith(QStringLiteral("layers.txt:2: cannot read \"layers service\"")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
