// Tests draw their windows as the program draws them: without the X11
// OpenGL integration. A window, and the web engine that shows the quick-test
// page, must then leave every GL driver unloaded, so that a driver's own
// allocations can neither fail a test under the leak checker nor need a
// suppression that would hide a leak of ours.

#include "activities/quicktestwebloader.h"
#include "activities/quicktestwebpage.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// The GL drivers of the machine (Mesa's GLX and EGL vendors and its DRI
// drivers), as the dynamic loader maps them; libGL itself is only the
// dispatcher Qt's GUI library links against.
QStringList glDriversLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(cannot read /proc/self/maps)")};
    const QRegularExpression driver(QStringLiteral(R"((libGLX_\w+|libEGL_\w+|\w+_dri)\.so)"));
    QStringList found;
    const QStringList lines = QString::fromLocal8Bit(maps.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = driver.match(line);
        if (match.hasMatch() && !found.contains(match.captured(0)))
            found << match.captured(0);
    }
    return found;
}

} // namespace

class TestDrawingWithoutGl : public QObject
{
    Q_OBJECT

private slots:
    void theHarnessTurnsTheIntegrationOff();
    void windowsAndTheWebPageLoadNoGlDriver();
};

void TestDrawingWithoutGl::theHarnessTurnsTheIntegrationOff()
{
    QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("none"));
}

void TestDrawingWithoutGl::windowsAndTheWebPageLoadNoGlDriver()
{
    QWidget window;
    window.resize(320, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The quick-test window's own page, through the plugin the program loads.
    QuickTestWebFactory *factory = QuickTestWebLoader::factory();
    QVERIFY(factory);
    QWidget host;
    host.resize(320, 200);
    QObject base;
    const std::unique_ptr<QuickTestWebPage> page(factory->create(&host, &base));
    page->view()->resize(host.size());
    page->load(QUrl(QStringLiteral("qrc:/template/question_quick_base.html")));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QString state;
    for (int tries = 0; tries < 150 && state != QLatin1String("complete"); ++tries) {
        page->evaluate(QStringLiteral("document.readyState"),
                       [&state](const QVariant &result) { state = result.toString(); });
        QTest::qWait(200);
    }
    QCOMPARE(state, QStringLiteral("complete"));

    QCOMPARE(glDriversLoaded(), QStringList());
}

int main(int argc, char *argv[])
{
    // As the program starts: the web engine shares GL contexts with it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestDrawingWithoutGl test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_drawingwithoutgl.moc"
