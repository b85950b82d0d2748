// The helper's window under a real window manager (openbox): placed off the
// screen, it stays there while the helper shares, and the window it would
// cover (the classroom, at the top left of the screen) shows whole.

#include "platform/capturecommand.h"
#include "platform/capturecommandsender.h"
#include "platform/nativewindowgeometry.h"

#include "expectnothing.h"
#include "helperfiles.h"
#include "testsupport.h"
#include "testwindowmanager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using platform::CaptureCommand;
using platform::CaptureCommandSender;

namespace {

// Generous: the helper and the window manager are processes of their own.
constexpr int Wait = 20000;
// The part of the screen the helper's window would cover if a window
// manager pulled it back on screen (openbox leaves a tenth of it there).
const QRect Corner(0, 0, 200, 120);

bool isViewable(quint32 window)
{
    xcb_connection_t *connection = QX11Info::connection();
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QImage screenArea(const QRect &area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                ++count;
        }
    }
    return count;
}

} // namespace

class TestSnapwellWindow : public QObject
{
    Q_OBJECT

private:
    TestWindowManager m_windowManager;
    std::unique_ptr<QProcess> m_helper;
    std::unique_ptr<QWidget> m_classroom;

    // The helper's window as the main program and the tools find it: by its
    // title alone.
    quint32 helperWindow() const
    {
        const QString pid = QString::number(m_helper->processId());
        const QStringList found = run(QStringLiteral("xdotool"), {"search", "--name", "^SnapwellWnd$"})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &window : found) {
            if (run(QStringLiteral("xdotool"), {"getwindowpid", window}) == pid)
                return window.toUInt();
        }
        return 0;
    }

    // How many of the helper's pixels lie on the screen.
    static qint64 pixelsOnScreen(quint32 window)
    {
        const QRect shown = platform::nativeWindowGeometry(window) & platform::nativeWindowGeometry(0);
        return shown.isEmpty() ? 0 : qint64(shown.width()) * shown.height();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_windowManager.start(Wait), qPrintable(m_windowManager.errorString()));

        // The classroom in the corner, as the class shows it: frameless, at
        // the top left of the screen.
        m_classroom = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        m_classroom->setWindowTitle(QStringLiteral("Classroom"));
        QPalette palette = m_classroom->palette();
        palette.setColor(QPalette::Window, QColor(30, 120, 200));
        m_classroom->setPalette(palette);
        m_classroom->setAutoFillBackground(true);
        auto *title = new QLabel(QStringLiteral("Classroom: its logo and title sit in this corner"), m_classroom.get());
        title->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));
        title->move(10, 10);
        m_classroom->setGeometry(0, 0, 800, 500);
        m_classroom->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_classroom.get(), Wait));
        QTRY_COMPARE_WITH_TIMEOUT(screenArea(Corner).pixelColor(Corner.bottomRight()), QColor(30, 120, 200), Wait);
    }

    void cleanupTestCase()
    {
        HelperFiles::closeHelper(m_helper.get());
        m_classroom.reset();
    }

    void helperWindowStaysOffTheScreenWhileSharing()
    {
        const QImage before = screenArea(Corner);

        m_helper = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORBEL_WATCHED_CLIENT"),
                           QCoreApplication::applicationFilePath().section(QLatin1Char('/'), -1));
        m_helper->setProcessEnvironment(environment);
        m_helper->setProcessChannelMode(QProcess::ForwardedChannels);
        m_helper->start(TestSupport::programFolder() + QStringLiteral("/Snapwell"), {QStringLiteral("agora")});
        QVERIFY(m_helper->waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(CaptureCommandSender::isHelperListening(), Wait);

        // Sharing the classroom, as the picker asks: the helper joins the
        // class's channel and captures.
        const QByteArray classroom = QByteArray::number(quint32(m_classroom->winId()), 16);
        QCOMPARE(CaptureCommandSender::send(CaptureCommand::ResetShareWindow, classroom),
                 CaptureCommandSender::Result::Done);
        QCOMPARE(CaptureCommandSender::send(CaptureCommand::Channel, "12340000"), CaptureCommandSender::Result::Done);
        QTRY_VERIFY_WITH_TIMEOUT(HelperFiles::shareLog().contains(QLatin1String("--pushShareWnd--targetHwnd:")), Wait);

        quint32 window = 0;
        QTRY_VERIFY_WITH_TIMEOUT((window = helperWindow()) != 0 && isViewable(window), Wait);
        // Time for a window manager to move it, should it try.
        TestSupport::expectNothingFor(1000);
        const QImage after = screenArea(Corner);
        QGuiApplication::primaryScreen()->grabWindow(0).save(TestSupport::outputFolder()
                                                             + QStringLiteral("/snapwellwindow-corner.png"));
        // The classroom's corner looks as it did before the helper came.
        QVERIFY2(differingPixels(before, after) <= 1,
                 qPrintable(QStringLiteral("%1 pixels of the corner changed").arg(differingPixels(before, after))));
        // The helper's window is where the helper put it: only its
        // bottom-right pixel could reach the screen.
        QVERIFY2(pixelsOnScreen(window) <= 1,
                 qPrintable(QStringLiteral("%1 pixels of the helper's window show").arg(pixelsOnScreen(window))));
        QCOMPARE(platform::nativeWindowGeometry(window), QRect(-1279, -767, 1280, 768));
        QCOMPARE(m_helper->state(), QProcess::Running);
    }
};

QTEST_MAIN(TestSnapwellWindow)
#include "tst_snapwellwindow.moc"
