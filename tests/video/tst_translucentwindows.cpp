// The program's translucent windows on a plain X11 desktop: under a window
// manager (openbox) and no compositing manager, over a light window. Where
// a window paints nothing opaque (its margin, its shadow, the corners of its
// rounded body) the light window beneath shows, not black. With a
// compositing manager the windows keep their whole shape. Screenshots of
// each window over the light one. The notices among them take no keyboard.

#include "classroom/kvdockwidgetborder.h"
#include "classroom/networktips.h"
#include "core/kvanimationtip.h"
#include "core/kvconfirmdialog.h"
#include "core/kvdropshadowwidget.h"
#include "core/kvmenu.h"
#include "core/kvmessagebox.h"
#include "core/kvtipmessagebox.h"
#include "core/tooltips.h"
#include "platform/compositing.h"
#include "platform/nativewindowgeometry.h"
#include "signin/upgradeselectdialog.h"
#include "video/kvdevicesetting.h"
#include "video/kvsharetopshowbar.h"
#include "video/kvsharewindow.h"
#include "video/kvsharewindowtopbar.h"

#include "modalanswer.h"
#include "testsupport.h"
#include "testwindowmanager.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int Wait = 20000;
const QColor Light(244, 245, 247);

// How the window paints itself, its margin transparent: what a compositing
// manager would lay over the windows beneath.
QImage ownPicture(QWidget *window)
{
    QImage picture(window->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    window->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    return picture;
}

QImage screenArea(const QRect &area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 64 && qGreen(pixel) < 64 && qBlue(pixel) < 64;
}

// Takes the selection that names the compositing manager of the screen, as
// one does when it starts, and gives it up again when it goes.
class CompositorStandIn
{
public:
    CompositorStandIn()
    {
        m_connection = xcb_connect(nullptr, &m_screenNumber);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screenNumber; ++i)
            xcb_screen_next(&screens);
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = QByteArrayLiteral("_NET_WM_CM_S") + QByteArray::number(m_screenNumber);
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        m_selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
        xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    ~CompositorStandIn()
    {
        xcb_set_selection_owner(m_connection, XCB_NONE, m_selection, XCB_CURRENT_TIME);
        xcb_destroy_window(m_connection, m_window);
        xcb_disconnect(m_connection);
    }

private:
    xcb_connection_t *m_connection = nullptr;
    int m_screenNumber = 0;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
};

} // namespace

class TestTranslucentWindows : public QObject
{
    Q_OBJECT

private:
    enum Kind {
        SharePicker,
        MessageBox,
        Confirmation,
        TipBox,
        DeviceTest,
        Menu,
        CopiedTip,
        Toast,
        NetworkStrip,
        DockPanel,
        ShareToolBar,
        ShareTitleBar,
        UpgradeOffer,
        ShadowedDialog,
    };

    TestWindowManager m_windowManager;
    std::unique_ptr<QWidget> m_light;
    // A place in the light window that windows open over or beside.
    QWidget *m_anchor = nullptr;

    // Opens a window of that kind over the light window: the window to look
    // at first, then any other that goes with it.
    QList<QPointer<QWidget>> open(Kind kind)
    {
        QWidget *light = m_light.get();
        const QString title = QStringLiteral("三年级一班");
        switch (kind) {
        case SharePicker: {
            auto *picker = new KvShareWindow(light);
            picker->loadWindowList(title);
            picker->move(300, 200);
            picker->show();
            return {picker};
        }
        case Confirmation: {
            auto *dialog = new KvConfirmDialog(QStringLiteral("tip"), QStringLiteral("exit class?"), light);
            dialog->show();
            return {dialog};
        }
        case TipBox: {
            auto *box = new KvTipMessageBox(light);
            box->show();
            return {box};
        }
        case DeviceTest: {
            auto *page = new KvDeviceSetting(light);
            page->showTestPage(1);
            return {page};
        }
        case Menu: {
            auto *menu = new KvMenu(light);
            menu->addAction(QStringLiteral("red packet"));
            menu->addAction(QStringLiteral("responder"));
            menu->addAction(QStringLiteral("random call"));
            menu->popup(QPoint(500, 300));
            return {menu};
        }
        case CopiedTip: {
            auto *tip = new ToolTips(light);
            tip->SetText(QStringLiteral("复制成功"));
            tip->move(500, 300);
            tip->show();
            return {tip};
        }
        case Toast:
            return {KvAnimationTip::ShowTip(QStringLiteral("now using mic"), 3000, m_anchor)};
        case NetworkStrip: {
            auto *strip = new NetWorkTips(light);
            strip->showTip(QStringLiteral("当前网络较差"), m_anchor);
            return {strip};
        }
        case DockPanel: {
            auto *dock = new KvDockWidgetBorder(light);
            dock->addContentWidget(new QLabel(QStringLiteral("学生列表")));
            dock->setGeometry(500, 200, 300, 400);
            dock->show();
            return {dock};
        }
        case ShareToolBar:
        case ShareTitleBar: {
            auto *bar = new KvShareWindowTopBar;
            KvShareTopShowBar *titleBar = bar->titleBar();
            titleBar->initTitle(title);
            bar->move(400, 0);
            bar->showMiniToolBar();
            if (kind == ShareTitleBar)
                return {titleBar, bar};
            return {bar, titleBar};
        }
        case UpgradeOffer: {
            auto *dialog = new UpgradeSelectDialog(light);
            dialog->setVersion(QStringLiteral("1.2.3"));
            dialog->show();
            return {dialog};
        }
        case ShadowedDialog: {
            auto *dialog = new KvDropShadowWidget(light);
            dialog->resize(360, 240);
            dialog->show();
            return {dialog};
        }
        case MessageBox:
            break;
        }
        return {};
    }

    // Whether the window, shown over the light window, lets the light one
    // show wherever it paints nothing opaque; the reason when not. Saves a
    // screenshot of it.
    QString marginsOf(QWidget *window, const QString &name, int bodyAlpha = 255)
    {
        if (!window)
            return name + QStringLiteral(" is gone");
        if (!QTest::qWaitForWindowExposed(window, Wait))
            return name + QStringLiteral(" never showed");
        // Painted, and the window manager done with it.
        QTest::qWait(300);
        const QRect shown = platform::nativeWindowGeometry(window->winId());
        const QImage own = ownPicture(window);
        const QImage screen = screenArea(shown);
        const QString folder = TestSupport::outputFolder() + QStringLiteral("/translucent");
        QDir().mkpath(folder);
        screenArea(shown.adjusted(-30, -30, 30, 30)).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        int margin = 0;
        int black = 0;
        int other = 0;
        int body = 0;
        int bodyAmiss = 0;
        for (int y = 0; y < own.height() && y < screen.height(); ++y) {
            for (int x = 0; x < own.width() && x < screen.width(); ++x) {
                const QRgb painted = own.pixel(x, y);
                const QRgb pixel = screen.pixel(x, y);
                if (qAlpha(painted) >= bodyAlpha) {
                    // Shown as painted, as the X server shows stored pixels.
                    ++body;
                    if ((pixel & 0xffffff) != (painted & 0xffffff))
                        ++bodyAmiss;
                    continue;
                }
                ++margin;
                if (isBlack(pixel))
                    ++black;
                else if (QColor(pixel) != Light)
                    ++other;
            }
        }
        QStringList faults;
        if (black > 0 || other > 0)
            faults << QStringLiteral(
                          "of the %1 pixels it paints not opaque, %2 show black and %3 neither black nor the "
                          "window beneath")
                          .arg(margin)
                          .arg(black)
                          .arg(other);
        if (body == 0 || bodyAmiss > body / 100)
            faults
                << QStringLiteral("of the %1 pixels of its body, %2 do not show as painted").arg(body).arg(bodyAmiss);
        return faults.isEmpty() ? QString() : name + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_windowManager.start(), qPrintable(m_windowManager.errorString()));
        QVERIFY(platform::transparentPixelsShowBlack());
        m_light = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        QPalette palette = m_light->palette();
        palette.setColor(QPalette::Window, Light);
        m_light->setPalette(palette);
        m_light->setAutoFillBackground(true);
        // A pixel short of the screen: a frameless window as large as the
        // screen would be taken for a full-screen one and kept over the
        // program's other windows.
        m_light->setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(0, 0, 0, -1));
        m_anchor = new QWidget(m_light.get());
        m_anchor->setGeometry(200, 300, 900, 500);
        m_light->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_light.get(), Wait));
    }

    // clang-format off
    void noBlackAroundTheBody_data()
    {
        QTest::addColumn<int>("kind");
        // The least opacity of the window's own body: less is margin.
        QTest::addColumn<int>("bodyAlpha");
        QTest::newRow("share picker") << int(SharePicker) << 255;
        QTest::newRow("message box") << int(MessageBox) << 255;
        QTest::newRow("confirmation") << int(Confirmation) << 255;
        QTest::newRow("tip box") << int(TipBox) << 255;
        QTest::newRow("device test") << int(DeviceTest) << 255;
        QTest::newRow("menu") << int(Menu) << 255;
        QTest::newRow("copied tip") << int(CopiedTip) << 255;
        // Bodies translucent by design, each over its own alpha.
        QTest::newRow("toast") << int(Toast) << 160;
        // Translucent to its edges, with no margin.
        QTest::newRow("network strip") << int(NetworkStrip) << 128;
        QTest::newRow("dock panel") << int(DockPanel) << 255;
        QTest::newRow("share tool bar") << int(ShareToolBar) << 200;
        QTest::newRow("share title bar") << int(ShareTitleBar) << 200;
        QTest::newRow("upgrade offer") << int(UpgradeOffer) << 255;
        QTest::newRow("shadowed dialog") << int(ShadowedDialog) << 255;
    }
    // clang-format on

    void noBlackAroundTheBody()
    {
        QFETCH(int, kind);
        QFETCH(int, bodyAlpha);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        QString fault = QStringLiteral("%1 never opened").arg(name);
        if (kind == MessageBox) {
            ModalAnswer::next(
                [&](QWidget *box) {
                    fault = marginsOf(box, name, bodyAlpha);
                    ModalAnswer::click(box, QStringLiteral("pushButton_OK"));
                },
                Wait);
            KvMessageBox::showMessage(m_light.get(), QStringLiteral("错误"), QStringLiteral("连接被拒绝"));
        } else {
            const QList<QPointer<QWidget>> windows = open(Kind(kind));
            fault = marginsOf(windows.first(), name, bodyAlpha);
            for (const QPointer<QWidget> &window : windows)
                delete window.data();
        }
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A notice needs no answer and leaves the keyboard with the window that
    // has it: the window manager does not make it the active window.
    void noticesLeaveTheKeyboardWhereItIs_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("copied tip") << int(CopiedTip);
        QTest::newRow("toast") << int(Toast);
        QTest::newRow("network strip") << int(NetworkStrip);
    }

    void noticesLeaveTheKeyboardWhereItIs()
    {
        QFETCH(int, kind);
        // As while a window is shared: the window the notice opens over is
        // hidden, and the teacher types into a panel of the program's own.
        m_light->hide();
        const auto showAgain = qScopeGuard([this] { m_light->show(); });
        QLineEdit input;
        input.setWindowFlags(Qt::Tool);
        input.setGeometry(100, 100, 300, 40);
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input, Wait));
        // The teacher's click into it, as the X server takes it.
        const QPoint at = input.mapToGlobal(input.rect().center());
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == &input, Wait);
        const QList<QPointer<QWidget>> windows = open(Kind(kind));
        QVERIFY(QTest::qWaitForWindowExposed(windows.first(), Wait));
        QWindow *typedInto = input.windowHandle();
        const bool taken = QTest::qWaitFor([typedInto] { return QGuiApplication::focusWindow() != typedInto; }, 1000);
        for (const QPointer<QWidget> &window : windows)
            delete window.data();
        QVERIFY2(!taken, "the notice took the keyboard");
        QCOMPARE(QApplication::focusWidget(), &input);
    }

    // With a compositing manager the windows beneath show through the
    // margin as the window paints it: nothing is cut.
    void aCompositingManagerSeesTheWholeWindow()
    {
        CompositorStandIn compositor;
        QTRY_VERIFY_WITH_TIMEOUT(!platform::transparentPixelsShowBlack(), Wait);
        KvShareWindow picker(m_light.get());
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker, Wait));
        QVERIFY(picker.mask().isEmpty());
        bool whole = false;
        ModalAnswer::next(
            [&](QWidget *box) {
                whole = QTest::qWaitForWindowExposed(box) && box->mask().isEmpty();
                ModalAnswer::click(box, QStringLiteral("pushButton_OK"));
            },
            Wait);
        KvMessageBox::showMessage(m_light.get(), QStringLiteral("错误"), QStringLiteral("连接被拒绝"));
        QVERIFY(whole);
    }
};

QTEST_MAIN(TestTranslucentWindows)
#include "tst_translucentwindows.moc"
