// The teacher's tools during the class: a quick test of every kind with the
// students' answers coming in, sharing a window of another program, and the
// device test page.
#include "lessonscenario.h"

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

namespace {

// Positions in the quick-test window's page, from its top left corner.
namespace QuickTestPage {
constexpr QPoint SendButton(609, 25);
constexpr QPoint PublishButton(521, 25);
constexpr QPoint NextButton(463, 25);
constexpr QPoint Collapse(337, 637);
constexpr QPoint FirstOption(138, 140); // A, or 对
constexpr QPoint ThirdOption(250, 140); // C
constexpr QPoint BlankAnswer(285, 144);
constexpr QPoint ChoiceKind(119, 88);
constexpr QPoint TrueOrFalseKind(207, 88);
constexpr QPoint BlankKind(293, 88);
const QRect Pie(108, 125, 104, 104);
const QRect Bars(408, 140, 195, 75);
} // namespace QuickTestPage

// The classroom's tool bar and the windows it opens, from their top left corner.
constexpr QPoint MicButton(178, 764);
constexpr QPoint CameraButton(264, 764);
constexpr QPoint ShareButton(510, 764);
constexpr QPoint QuickTestButton(596, 764);
constexpr QPoint ShareConfirm(403, 399);
constexpr QPoint ShareStop(565, 19);
constexpr QPoint DevicePageClose(381, 17);
const QSize PickerSize(807, 446);
const QSize ShareTitleBarSize(645, 39);
const QSize ShareToolBarSize(800, 74);
const QSize DevicePageSize(400, 300);
const QSize QuickTestSize(675, 654);

// The window of our own that is shared: its left half red, its right half yellow.
const QColor SharedLeft(220, 30, 30);
const QColor SharedRight(250, 220, 40);

bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance
        && qAbs(a.blue() - b.blue()) < tolerance;
}

// Pixels of `area` that show a colour rather than white or grey.
int colouredPixels(const QImage &picture, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom() && y < picture.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            n += qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue())) > 80;
        }
    }
    return n;
}

int pixelsNear(const QImage &picture, const QRect &area, const QColor &colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom() && y < picture.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < picture.width(); ++x)
            n += near(picture.pixelColor(x, y), colour, 30);
    }
    return n;
}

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

// The darkest pixel of a row band: text shows dark, greyed text light.
int darkest(const QImage &picture, const QRect &area)
{
    int value = 255;
    for (int y = area.top(); y <= area.bottom() && y < picture.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < picture.width(); ++x)
            value = qMin(value, qGray(picture.pixel(x, y)));
    }
    return value;
}

// What the Snapwell helper wrote about the shares it captured.
QString shareLog()
{
    return LessonScenario::programLog(QStringLiteral("share"), QStringLiteral("Share_*.txt"));
}

struct QuickTestKind
{
    const char *name;
    QPoint typeRadio;
    QString right; // as the page sends it to the server
    int qType;
};

} // namespace

QString LessonScenario::findPopup(const QRect &area)
{
    const QStringList ids = xdotool({"search", "--onlyvisible", "--pid", QString::number(m_client.processId()),
                                     "--name", ""})
                                .split('\n', Qt::SkipEmptyParts);
    QString found;
    for (const QString &id : ids) {
        const QRect geometry = windowGeometry(id);
        if (geometry.width() > 20 && geometry.height() > 20 && area.contains(geometry))
            found = id;
    }
    return found;
}

void LessonScenario::quickTestOfEachType()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    clickIn(m_mainWindow, QuickTestButton);
    QString window;
    QVERIFY2(
        waitFor([&] { return !(window = findWindow(QStringLiteral("^快速出题$"), QuickTestSize)).isEmpty(); }, 20000),
        qPrintable(QStringLiteral("测验 opened no quick-test window; windows: ") + windows().join(" | ")));
    const QRect frame = windowGeometry(window);
    // The page is a web page: it is ready once its send button shows.
    QTest::qWait(2500);
    screenshot(QStringLiteral("21-quicktest"));

    const QuickTestKind kinds[] = {
        {"choice", QuickTestPage::ChoiceKind, QStringLiteral("A%2CC"), 11},
        {"trueorfalse", QuickTestPage::TrueOrFalseKind, QStringLiteral("A"), 12},
        {"blank", QuickTestPage::BlankKind, QStringLiteral("Paris"), 13},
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
            QVERIFY2(choose(QuickTestPage::FirstOption) && choose(QuickTestPage::ThirdOption),
                     "A and C could not be ticked");
        } else if (kind.qType == 12) {
            QVERIFY2(choose(QuickTestPage::FirstOption), "对 could not be ticked");
        } else {
            for (int attempt = 0; attempt < 3 && !sendable(grabArea(frame)); ++attempt) {
                clickIn(window, QuickTestPage::BlankAnswer);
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
        clickIn(window, QuickTestPage::SendButton);
        if (!serverSaw(before, asked, 1, 8000))
            clickIn(window, QuickTestPage::SendButton);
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
                return colouredPixels(page, QuickTestPage::Pie) > 400
                    && (pixelsNear(page, QuickTestPage::Bars, QColor(242, 117, 35))
                        + pixelsNear(page, QuickTestPage::Bars, QColor(66, 183, 55)))
                    > 100;
            },
            10000, 300);
        screenshot(QStringLiteral("23-answers-") + name);
        QVERIFY2(charted, qPrintable(QStringLiteral("the %1 question's chart shows no answers").arg(name)));

        // Publishing tells the class the answer and praises the right students.
        const int publish = serverMark();
        clickIn(window, QuickTestPage::PublishButton);
        if (!serverSaw(publish, QStringLiteral("signal 1017 \""), 1, 8000))
            clickIn(window, QuickTestPage::PublishButton);
        QVERIFY2(serverSaw(publish, QStringLiteral("signal 1017 \"{\"answer\":\"%1\"").arg(kind.right), 1, 10000),
                 qPrintable(QStringLiteral("the server did not see the %1 answer published").arg(name)));
        QTest::qWait(800);
        screenshot(QStringLiteral("24-published-") + name);
        // 继续出题: back to composing, the choice kind taken, for the next kind.
        bool composing = false;
        for (int attempt = 0; attempt < 3 && !composing; ++attempt) {
            clickIn(window, QuickTestPage::NextButton);
            composing = waitFor([&] { return chosenAt(grabArea(frame), QuickTestPage::ChoiceKind); }, 2000, 200);
        }
        QVERIFY2(composing, "继续出题 did not go back to composing");
    }
    screenshot(QStringLiteral("25-quicktest-again"));
    // 收起 puts the window away; the classroom is in front again.
    clickIn(window, QuickTestPage::Collapse);
    QVERIFY2(waitFor([&] { return findWindow(QStringLiteral("^快速出题$"), QuickTestSize).isEmpty(); }, 5000),
             "收起 left the quick-test window open");
}

void LessonScenario::windowIsSharedAndStopped()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    // A window of another program to share.
    QProcess shared;
    shared.start(QStringLiteral(ORBEL_TESTWINDOW),
                 {QStringLiteral("Lesson notes"), SharedLeft.name(), SharedRight.name(), "40", "560"});
    QVERIFY2(shared.waitForStarted(5000), "the test window did not start");
    const auto stopShared = qScopeGuard([&shared] {
        shared.kill();
        shared.waitForFinished(3000);
    });
    QVERIFY2(waitFor(
                 [&] {
                     return !xdotool({"search", "--onlyvisible", "--name", "^Lesson notes$"}).isEmpty();
                 },
                 10000),
             "the test window did not show");
    // Painted: its two colours in its own picture.
    QVERIFY2(
        waitFor(
            [&] {
                const WId id =
                    xdotool({"search", "--onlyvisible", "--name", "^Lesson notes$"}).section('\n', 0, 0).toULongLong();
                const QImage own = QGuiApplication::primaryScreen()->grabWindow(id).toImage();
                return !own.isNull() && near(own.pixelColor(own.width() / 4, own.height() / 2), SharedLeft)
                    && near(own.pixelColor(own.width() * 3 / 4, own.height() / 2), SharedRight);
            },
            10000),
        "the test window did not paint itself");

    const int before = serverMark();
    clickIn(m_mainWindow, ShareButton);
    QString picker;
    QVERIFY2(waitFor([&] { return !(picker = findWindow(QStringLiteral("^Form$"), PickerSize)).isEmpty(); }, 10000),
             qPrintable(QStringLiteral("共享 opened no window picker; windows: ") + windows().join(" | ")));
    // The picker lists the desktop and the test window with its picture: the
    // thumbnail is found by its colours, once it shows.
    const QRect pickerFrame = windowGeometry(picker);
    QPoint thumbnail;
    const auto findThumbnail = [&] {
        const QImage list = grabArea(QRect()).copy(pickerFrame);
        for (int y = 60; y < 360 && thumbnail.isNull(); y += 4) {
            for (int x = 20; x + 120 < list.width() && thumbnail.isNull(); x += 4) {
                if (near(list.pixelColor(x, y), SharedLeft) && near(list.pixelColor(x + 120, y), SharedRight))
                    thumbnail = QPoint(x + 60, y);
            }
        }
        return !thumbnail.isNull();
    };
    QVERIFY2(waitFor(findThumbnail, 10000, 200), "the picker does not show the test window's picture");
    screenshot(QStringLiteral("26-share-picker"));
    clickIn(picker, thumbnail);
    QTest::qWait(300);
    screenshot(QStringLiteral("27-share-chosen"));
    clickIn(picker, ShareConfirm);

    // Sharing: the helper captures the window into the class's video, whose
    // second user makes the client tell the server the new camera layout.
    QString titleBar;
    QVERIFY2(
        waitFor([&] { return !(titleBar = findWindow(QStringLiteral("^Form$"), ShareTitleBarSize)).isEmpty(); }, 10000),
        qPrintable(QStringLiteral("the share title bar did not show; windows: ") + windows().join(" | ")));
    QVERIFY2(!findWindow(QStringLiteral("^Form$"), ShareToolBarSize).isEmpty(), "the share tool bar did not show");
    const QString sharedId = xdotool({"search", "--onlyvisible", "--name", "^Lesson notes$"}).section('\n', 0, 0);
    const QString captured = QStringLiteral("--pushShareWnd--targetHwnd: %1").arg(sharedId.toULongLong());
    QVERIFY2(waitFor([&] { return shareLog().contains(captured); }, 10000),
             "Snapwell did not capture the chosen window");
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1103 \""), 1, 10000),
             "the server was not told the class's layout when the share joined");
    QVERIFY2(waitFor([&] { return findWindow(Scenario::ClientTitle, Scenario::MainSize).isEmpty(); }, 5000),
             "the classroom stayed in front of the shared window");
    // The teacher sees the shared window, its two colours, under the share's title bar.
    QVERIFY2(waitFor(
                 [&] {
                     const QImage sharing = grabArea(QRect());
                     return near(sharing.pixelColor(400, 500), SharedLeft)
                         && near(sharing.pixelColor(1200, 500), SharedRight);
                 },
                 10000, 200),
             "the screen does not show the shared window while sharing");
    screenshot(QStringLiteral("28-sharing"));

    // The tool bar slides up after a few seconds and the title bar follows it
    // to the screen's top edge; its stop is pressed once it rests there. The
    // bars go and the classroom comes back.
    QVERIFY2(waitFor([&] { return windowGeometry(titleBar).top() <= 1; }, 10000),
             "the share tool bar did not slide away");
    QTest::qWait(500);
    const int stop = serverMark();
    bool stopped = false;
    for (int attempt = 0; attempt < 3 && !stopped; ++attempt) {
        clickIn(titleBar, ShareStop);
        stopped = waitFor([&] { return findWindow(QStringLiteral("^Form$"), ShareTitleBarSize).isEmpty(); }, 4000);
    }
    QVERIFY2(stopped, "the share title bar stayed after its stop");
    QVERIFY2(waitFor([&] { return shareLog().contains(QLatin1String("[CUSTOM_TYPE_STOP_SHAREWND]")); }, 10000),
             "Snapwell was not told to stop");
    QVERIFY2(serverSaw(stop, QStringLiteral("signal 1103 \""), 1, 10000),
             "the server was not told the class's layout when the share left");
    QVERIFY2(waitFor([&] { return findWindow(Scenario::ClientTitle, Scenario::MainSize) == m_mainWindow; }, 10000),
             "the classroom did not come back after the share");
    QVERIFY(findWindow(QStringLiteral("^Form$"), ShareToolBarSize).isEmpty());
    QTest::qWait(800);
    const QImage back = screenshot(QStringLiteral("29-share-stopped"));
    const QRect main = windowGeometry(m_mainWindow);
    QVERIFY2(!near(back.pixelColor(main.center()), SharedLeft) && !near(back.pixelColor(main.center()), SharedRight),
             "the classroom still shows the shared window");
}

void LessonScenario::deviceTestPageOpens()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    const QRect main = windowGeometry(m_mainWindow);
    const QRect belowTheMiddle(main.left(), main.top() + 400, 600, 400);

    // While the class runs the camera is the class's: its menu lists it and
    // offers no device test.
    clickIn(m_mainWindow, CameraButton);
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
    clickIn(m_mainWindow, MicButton);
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
