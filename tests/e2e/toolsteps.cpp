// The teacher's tools during the class: a quick test of every kind with the
// students' answers coming in, sharing a window of another program, and the
// device test page.
#include "lessonscenario.h"

#include "classroomplaces.h"
#include "pixelchecks.h"

#include <QtTest>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

using namespace PixelChecks;
using namespace ToolPlaces;

namespace {

// The page's check boxes and radio buttons fill with blue when chosen; its
// send button turns green once a right answer is given.
bool chosenAt(const QImage &page, const QPoint &at)
{
    int blue = 0;
    for (int y = at.y() - 8; y <= at.y() + 8; ++y) {
        for (int x = at.x() - 8; x <= at.x() + 8; ++x) {
            const QColor c = page.pixelColor(x, y);
            blue += c.blue() > c.red() + 100 && c.blue() > c.green() + 50;
        }
    }
    return blue > 8;
}

bool sendable(const QImage &page)
{
    const QColor c = page.pixelColor(600, 20);
    return c.green() > c.red() + 50 && c.green() > c.blue() + 50;
}

struct QuickTestKind
{
    const char *name;
    QPoint typeRadio;
    QString right; // as the page sends it to the server
    int qType;
};

} // namespace

void LessonScenario::quickTestOfEachType()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    QString window;
    RETURN_IF_FAILED(openQuickTest(window));
    const QRect frame = windowGeometry(window);

    const QuickTestKind kinds[] = {
        {"choice", QuickTestChoiceKind, QStringLiteral("A%2CC"), 11},
        {"trueorfalse", QuickTestTrueOrFalseKind, QStringLiteral("A"), 12},
        {"blank", QuickTestBlankKind, QStringLiteral("Paris"), 13},
    };
    for (const QuickTestKind &kind : kinds) {
        const QString name = QString::fromLatin1(kind.name);
        const int before = serverMark();
        // Each choice is clicked until the page shows it taken: an X server
        // under load may drop a click.
        const auto choose = [&](const QPoint &at) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                clickIn(window, at);
                if (waitFor([&] { return chosenAt(grabArea(frame), at); }, 1500, 200))
                    return true;
            }
            return false;
        };
        QVERIFY2(choose(kind.typeRadio), qPrintable(QStringLiteral("the %1 kind could not be chosen").arg(name)));
        if (kind.qType == 11) {
            QVERIFY2(choose(QuickTestFirstOption) && choose(QuickTestThirdOption), "A and C could not be ticked");
        } else if (kind.qType == 12) {
            QVERIFY2(choose(QuickTestFirstOption), "对 could not be ticked");
        } else {
            for (int attempt = 0; attempt < 3 && !sendable(grabArea(frame)); ++attempt) {
                clickIn(window, QuickTestBlankAnswer);
                key(QStringLiteral("ctrl+a"));
                typeText(kind.right);
                waitFor([&] { return sendable(grabArea(frame)); }, 1500, 200);
            }
        }
        QVERIFY2(waitFor([&] { return sendable(grabArea(frame)); }, 3000, 200),
                 qPrintable(QStringLiteral("the %1 question's send button stayed off").arg(name)));
        screenshot(QStringLiteral("22-compose-") + name);
        // The send button; pressed once more if the page missed the press.
        const QString asked = QStringLiteral("\"answerRight\":\"%1\"").arg(kind.right);
        clickIn(window, QuickTestSend);
        if (!serverSaw(before, asked, 1, 8000))
            clickIn(window, QuickTestSend);
        QVERIFY2(
            serverSaw(before, asked, 1, 8000),
            qPrintable(QStringLiteral("the server was not asked for a %1 question answered %2").arg(name, kind.right)));
        QVERIFY2(serverSaw(before, QStringLiteral("POST plan/getQuestionId -> ok"), 1, 5000), "the question got no id");
        QVERIFY2(serverSaw(before, QStringLiteral("signal 1016 \"{"), 1, 10000),
                 qPrintable(QStringLiteral("the %1 question did not reach the class").arg(name)));
        QVERIFY2(serverOutput().mid(before).contains(QStringLiteral("\\\"qType\\\":%1").arg(kind.qType)),
                 qPrintable(QStringLiteral("the %1 question went out as another kind").arg(name)));

        // The students answer; the window's pie and bars fill with colour.
        // Answers to the question before may still come in meanwhile (the
        // class takes up to 10 s), so the answer waited for is one of this kind.
        const QRegularExpression answered(QStringLiteral("signal 1018 \"\\{.*\"qType\":%1\\b").arg(kind.qType));
        QVERIFY2(waitFor([&] { return serverOutput().mid(before).contains(answered); }, 20000),
                 qPrintable(QStringLiteral("no student answered the %1 question").arg(name)));
        QImage page;
        const bool charted = waitFor(
            [&] {
                page = grabArea(frame);
                return colouredPixels(page, QuickTestPie) > 400
                    && (pixelsNear(page, QuickTestBars, QColor(242, 117, 35))
                        + pixelsNear(page, QuickTestBars, QColor(66, 183, 55)))
                    > 100;
            },
            10000, 300);
        screenshot(QStringLiteral("23-answers-") + name);
        QVERIFY2(charted, qPrintable(QStringLiteral("the %1 question's chart shows no answers").arg(name)));

        // Publishing tells the class the answer and praises the right students.
        const int publish = serverMark();
        clickIn(window, QuickTestPublish);
        if (!serverSaw(publish, QStringLiteral("signal 1017 \""), 1, 8000))
            clickIn(window, QuickTestPublish);
        QVERIFY2(serverSaw(publish, QStringLiteral("signal 1017 \"{\"answer\":\"%1\"").arg(kind.right), 1, 10000),
                 qPrintable(QStringLiteral("the server did not see the %1 answer published").arg(name)));
        QTest::qWait(800);
        screenshot(QStringLiteral("24-published-") + name);
        // 继续出题: back to composing, the choice kind taken, for the next kind.
        bool composing = false;
        for (int attempt = 0; attempt < 3 && !composing; ++attempt) {
            clickIn(window, QuickTestNext);
            composing = waitFor([&] { return chosenAt(grabArea(frame), QuickTestChoiceKind); }, 2000, 200);
        }
        QVERIFY2(composing, "继续出题 did not go back to composing");
    }
    screenshot(QStringLiteral("25-quicktest-again"));
    collapseQuickTest(window);
}

void LessonScenario::windowIsSharedAndStopped()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    shareWindowAndStop();
}

void LessonScenario::deviceTestPageOpens()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    const QRect main = windowGeometry(m_mainWindow);
    const QRect belowTheMiddle(main.left(), main.top() + 400, 600, 400);

    // While the class runs the camera is the class's: its menu lists it and
    // offers no device test.
    clickIn(m_mainWindow, ClassroomPlaces::CameraButton);
    QString menu;
    QVERIFY2(waitFor([&] { return !(menu = findPopup(belowTheMiddle)).isEmpty(); }, 5000), "摄像头 opened no menu");
    QTest::qWait(300);
    const QRect cameraMenu = windowGeometry(menu);
    const QImage cameraShot = screenshot(QStringLiteral("30-camera-menu")).copy(cameraMenu);
    const int rows = cameraMenu.height();
    QVERIFY2(darkest(cameraShot, QRect(10, 5, 120, 20)) < 110, "the camera menu's first entry is not shown");
    QVERIFY2(darkest(cameraShot, QRect(10, rows - 28, 120, 20)) > 140,
             "the camera menu offers its device test while the class runs");
    key(QStringLiteral("Escape"));
    QVERIFY(waitFor([&] { return findPopup(belowTheMiddle).isEmpty(); }, 5000));

    // The microphone's device test is always there: its last entry.
    clickIn(m_mainWindow, ClassroomPlaces::MicButton);
    QVERIFY2(waitFor([&] { return !(menu = findPopup(belowTheMiddle)).isEmpty(); }, 5000), "麦克风 opened no menu");
    QTest::qWait(300);
    screenshot(QStringLiteral("31-mic-menu"));
    clickIn(menu, QPoint(40, windowGeometry(menu).height() - 18));
    QString page;
    QVERIFY2(
        waitFor([&] { return !(page = findWindow(QStringLiteral("^设备检测$"), DevicePageSize)).isEmpty(); }, 10000),
        qPrintable(QStringLiteral("设备检测 opened no device test page; windows: ") + windows().join(" | ")));
    QVERIFY2(waitFor([&] { return clientLog().contains(QLatin1String("start to test device")); }, 10000),
             "the device test page did not start listening to the microphone");
    QTest::qWait(500);
    const QRect pageFrame = windowGeometry(page);
    const QImage pageShot = screenshot(QStringLiteral("32-device-test")).copy(pageFrame);
    // Opened over the class page, in its middle, not at the screen's corner
    // over the page's logo and title.
    QVERIFY2((pageFrame.center() - main.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("the device test page opened at (%1,%2), not over the class page")
                            .arg(pageFrame.x())
                            .arg(pageFrame.y())));
    // The meter: the microphone and its level bars in grey and white.
    QVERIFY2(darkest(pageShot, QRect(140, 85, 120, 70)) < 200, "the device test page shows no microphone meter");
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        clickIn(page, DevicePageClose);
        closed = waitFor([&] { return findWindow(QStringLiteral("^设备检测$"), DevicePageSize).isEmpty(); }, 3000);
    }
    QVERIFY2(closed, "the device test page did not close");
}
