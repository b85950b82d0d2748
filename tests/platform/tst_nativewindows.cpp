// The desktop's window list and what the window picker does to windows, on an
// X server of the test's own: the windows are made, described and stacked by
// a second connection, which plays the other programs and the window manager.
#include "platform/nativewindows.h"
#include "platform/xcbreply.h"

#include <QByteArrayList>
#include <QGuiApplication>
#include <QTest>
#include <QVector>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using platform::TopLevelWindow;
namespace NativeWindows = platform::NativeWindows;

namespace {

// The ICCCM's value for a minimised window in the WM_STATE property. Xlib's headers define it,
// while xcb's core header does not.
const quint32 IconicState = 3;

// The other programs' and the window manager's connection.
class OtherClient
{
public:
    // xcb_connect() returns a connection object even on failure, so the error has to be asked for.
    // On failure m_screen stays null, which is what isConnected() tests.
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        // Takes the first screen. The pointer leads into the setup data, which belongs to the
        // connection and is valid until it is closed.
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    // A failed connection has to be released this way too. Closing a working one makes the server
    // destroy the windows it created, so most tests leave theirs behind.
    ~OtherClient() { xcb_disconnect(m_connection); }

    bool isConnected() const { return m_screen != nullptr; }
    xcb_connection_t *get() const { return m_connection; }
    // Needs a working connection, as m_screen is dereferenced unchecked here and in rootSize().
    // init() makes sure of that before a test runs.
    xcb_window_t root() const { return m_screen->root; }
    QSize rootSize() const { return QSize(m_screen->width_in_pixels, m_screen->height_in_pixels); }

    // Makes the atom if the server does not know it yet (the 0 is "only if exists"), so NONE means
    // that the request failed. Each call waits for the server's answer.
    xcb_atom_t atom(const char *name) const
    {
        auto reply = platform::xcbReply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The new window is not mapped; a test that wants it shown does that itself. Override-redirect
    // tells the window manager to leave the window alone.
    xcb_window_t createWindow(bool overrideRedirect = false)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        // One value for each bit set in the mask below, here the single override-redirect one.
        const quint32 values[] = {overrideRedirect ? 1u : 0u};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, root(), 10, 10, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
        return window;
    }

    // Format 8 counts in bytes. The length comes from the array, so zero bytes inside the text are
    // sent along.
    void setText(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, const QByteArray &text)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, name, type, 8, uint32_t(text.size()),
                            text.constData());
    }

    // Format 32 counts in items, not bytes. xcb takes them as true 32-bit values, whatever the
    // size of a C long.
    void setLongs(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, const QVector<quint32> &values)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, name, type, 32, uint32_t(values.size()),
                            values.constData());
    }

    void removeProperty(xcb_window_t window, const char *name)
    {
        xcb_delete_property(m_connection, window, atom(name));
    }

    // Everything asked so far has reached the server.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

private:
    xcb_connection_t *m_connection;
    // Points into the connection's own data and is not freed separately. Null means that there is
    // no usable connection.
    xcb_screen_t *m_screen = nullptr;
};

} // namespace

// Each test gets a fresh connection from init(). The code under test talks to the server over
// another one, and the server promises no order between two connections, so a test calls sync()
// before it asks NativeWindows anything.
class TestNativeWindows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_x.reset(new OtherClient);
        QVERIFY(m_x->isConnected());
    }

    void cleanup()
    {
        // The root's properties outlive the connection that set them.
        for (const char *name : {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST", "_NET_SUPPORTING_WM_CHECK"})
            m_x->removeProperty(m_x->root(), name);
        // Waits until the deletions have been carried out, so that the next test cannot read a
        // list left over from this one.
        m_x->sync();
        m_x.reset();
    }

    // Four windows, each lacking something different, are listed bottom to top and must come back
    // top first with the right description.
    void describesTheWindowManagersClientsFrontToBack()
    {
        OtherClient &x = *m_x;
        const xcb_atom_t utf8 = x.atom("UTF8_STRING");
        const xcb_atom_t windowType = x.atom("_NET_WM_WINDOW_TYPE");

        // An editor with a UTF-8 title, its class and its process.
        const xcb_window_t editor = x.createWindow();
        x.setText(editor, x.atom("_NET_WM_NAME"), utf8, QStringLiteral("课件 - Editor").toUtf8());
        // WM_CLASS holds two strings, instance and class, each ended by a zero byte. The length 14
        // is 7 + 7 and has to be given, since the text would otherwise end at the first zero. The
        // second string is the one expected as className.
        x.setText(editor, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, QByteArray("editor\0Editor\0", 14));
        x.setLongs(editor, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, {4242});
        x.setLongs(editor, windowType, XCB_ATOM_ATOM, {x.atom("_NET_WM_WINDOW_TYPE_NORMAL")});
        xcb_map_window(x.get(), editor);
        // A dock, minimised, titled the old way only.
        const xcb_window_t dock = x.createWindow();
        x.setText(dock, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "panel");
        x.setLongs(dock, windowType, XCB_ATOM_ATOM, {x.atom("_NET_WM_WINDOW_TYPE_DOCK")});
        // The state, then the icon window, 0 for none. The dock is never mapped, so this property
        // is what makes it count as visible.
        x.setLongs(dock, x.atom("WM_STATE"), x.atom("WM_STATE"), {IconicState, 0});
        // A dialog that asks for no frame, never shown.
        const xcb_window_t dialog = x.createWindow();
        x.setText(dialog, x.atom("_NET_WM_NAME"), utf8, "Open");
        x.setLongs(dialog, windowType, XCB_ATOM_ATOM, {x.atom("_NET_WM_WINDOW_TYPE_DIALOG")});
        // The fields are flags, functions, decorations, input mode and status. Flag 2 says that
        // the decorations field is valid, and its 0 asks for no frame.
        x.setLongs(dialog, x.atom("_MOTIF_WM_HINTS"), x.atom("_MOTIF_WM_HINTS"), {2, 0, 0, 0, 0});
        // A pop-up that passes the window manager by, without a type.
        const xcb_window_t popup = x.createWindow(true);
        x.setText(popup, x.atom("_NET_WM_NAME"), utf8, "tip");
        xcb_map_window(x.get(), popup);

        // Bottom to top, as the window manager writes them; the client list
        // in another order must not count while the stacking one is there.
        x.setLongs(x.root(), x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, {editor, dock, dialog, popup});
        x.setLongs(x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, {dialog, editor});
        // The code under test reads over its own connection, so the properties have to be in place
        // at the server first.
        x.sync();

        const QList<TopLevelWindow> windows = NativeWindows::topLevelWindows();
        QCOMPARE(windows.size(), 4);
        // The reverse of the stacking list written above, with the topmost window first.
        QCOMPARE(windows.at(0).id, popup);
        QCOMPARE(windows.at(1).id, dialog);
        QCOMPARE(windows.at(2).id, dock);
        QCOMPARE(windows.at(3).id, editor);

        const TopLevelWindow &e = windows.at(3);
        QVERIFY(e.visible);
        QVERIFY(e.decorated);
        QCOMPARE(e.title, QStringLiteral("课件 - Editor"));
        QCOMPARE(e.className, QStringLiteral("Editor"));
        QCOMPARE(e.pid, qint64(4242));

        const TopLevelWindow &d = windows.at(2);
        QVERIFY(d.visible);    // minimised
        QVERIFY(!d.decorated); // a dock
        QCOMPARE(d.title, QStringLiteral("panel"));
        // A property that was not set reads as an empty string, or as 0 for the process, and not
        // as a failure.
        QCOMPARE(d.className, QString());
        QCOMPARE(d.pid, qint64(0));

        const TopLevelWindow &o = windows.at(1);
        // Neither mapped nor marked as minimised, so it is listed but not visible.
        QVERIFY(!o.visible);
        QVERIFY(!o.decorated); // no frame asked
        QCOMPARE(o.title, QStringLiteral("Open"));

        const TopLevelWindow &p = windows.at(0);
        QVERIFY(p.visible);
        QVERIFY(!p.decorated); // override-redirect

        // One window asked again: what it is now.
        x.setText(editor, x.atom("_NET_WM_NAME"), utf8, QByteArray(300, 'a'));
        x.sync();
        const TopLevelWindow again = NativeWindows::window(editor);
        // The title was 300 characters long and comes back cut to 255.
        QCOMPARE(again.title, QString(255, QLatin1Char('a')));
        QCOMPARE(again.pid, qint64(4242));

        xcb_destroy_window(x.get(), dialog);
        x.sync();
        const TopLevelWindow gone = NativeWindows::window(dialog);
        // A window that no longer exists still gives an answer: the id that was asked for, not
        // visible and without a title.
        QCOMPARE(gone.id, dialog);
        QVERIFY(!gone.visible);
        QCOMPARE(gone.title, QString());
    }

    // Which windows count as application windows: those the window manager
    // frames and those that draw their own title bar, but no dock, tool
    // window, menu, frameless dialog or Qt frameless window.
    // clang-format off
    void tellsApplicationWindowsFromTheRest_data()
    {
        QTest::addColumn<QByteArrayList>("types");
        QTest::addColumn<int>("decorations"); // -1: no Motif hints
        QTest::addColumn<bool>("overrideRedirect");
        QTest::addColumn<bool>("decorated");
        const QByteArray normal = "_NET_WM_WINDOW_TYPE_NORMAL";
        const QByteArray dialog = "_NET_WM_WINDOW_TYPE_DIALOG";
        QTest::newRow("application window") << QByteArrayList{normal} << -1 << false << true;
        // A window that declares itself normal counts even when it asks for no frame. Without a
        // type the same request makes it not count, as the row "no type, no frame" has it.
        QTest::newRow("with its own title bar (GTK3, Chromium)") << QByteArrayList{normal} << 0 << false << true;
        QTest::newRow("asking for the frame") << QByteArrayList{normal} << 1 << false << true;
        QTest::newRow("no type") << QByteArrayList{} << -1 << false << true;
        QTest::newRow("no type, no frame") << QByteArrayList{} << 0 << false << false;
        QTest::newRow("dialog") << QByteArrayList{dialog} << -1 << false << true;
        QTest::newRow("dialog without frame") << QByteArrayList{dialog} << 0 << false << false;
        // The types are listed in order of preference. The normal type behind the first one is a
        // fallback and must not turn the window into an application window.
        QTest::newRow("Qt frameless window") << QByteArrayList{"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", normal} << 0
                                             << false << false;
        QTest::newRow("tool window") << QByteArrayList{"_NET_WM_WINDOW_TYPE_UTILITY", normal} << -1 << false << false;
        QTest::newRow("dock") << QByteArrayList{"_NET_WM_WINDOW_TYPE_DOCK"} << 0 << false << false;
        QTest::newRow("menu") << QByteArrayList{"_NET_WM_WINDOW_TYPE_POPUP_MENU"} << 0 << true << false;
        // Override-redirect outweighs the normal type, which would otherwise count.
        QTest::newRow("passing the window manager by") << QByteArrayList{normal} << 0 << true << false;
    }
    // clang-format on

    void tellsApplicationWindowsFromTheRest()
    {
        QFETCH(QByteArrayList, types);
        QFETCH(int, decorations);
        QFETCH(bool, overrideRedirect);
        QFETCH(bool, decorated);
        OtherClient &x = *m_x;
        const xcb_window_t window = x.createWindow(overrideRedirect);
        QVector<quint32> typeAtoms;
        for (const QByteArray &type : types)
            typeAtoms << x.atom(type.constData());
        // For an empty list the property is left out altogether, not set to nothing; that is the
        // "no type" case.
        if (!typeAtoms.isEmpty())
            x.setLongs(window, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, typeAtoms);
        // With -1 the hints are absent. Otherwise the value goes into the third field, so 0 gives
        // {2, 0, 0, 0, 0} and 1 gives {2, 0, 1, 0, 0}.
        if (decorations >= 0) {
            const xcb_atom_t motif = x.atom("_MOTIF_WM_HINTS");
            x.setLongs(window, motif, motif, {2, 0, quint32(decorations), 0, 0});
        }
        xcb_map_window(x.get(), window);
        x.sync();

        const TopLevelWindow described = NativeWindows::window(window);
        QVERIFY(described.visible);
        QCOMPARE(described.decorated, decorated);
        xcb_destroy_window(x.get(), window);
        x.sync();
    }

    void fallsBackToTheClientListThenTheRootsChildren()
    {
        OtherClient &x = *m_x;
        const xcb_window_t first = x.createWindow();
        const xcb_window_t second = x.createWindow();
        // There is no stacking list here, so this one is used and is turned round in the same way:
        // {second, first} is returned as first, second.
        x.setLongs(x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, {second, first});
        x.sync();
        QList<quint32> ids;
        for (const TopLevelWindow &window : NativeWindows::topLevelWindows())
            ids << window.id;
        // The inner parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(ids, (QList<quint32>{first, second}));

        // Without a window manager's lists: the root's children, the newest
        // on top, this program's own windows among them.
        x.removeProperty(x.root(), "_NET_CLIENT_LIST");
        x.sync();
        ids.clear();
        for (const TopLevelWindow &window : NativeWindows::topLevelWindows())
            ids << window.id;
        // Neither window was ever mapped, so unmapped children are listed too. Other windows may
        // stand among them, which is why positions are compared and not the whole list.
        QVERIFY(ids.indexOf(second) >= 0);
        QVERIFY(ids.indexOf(second) < ids.indexOf(first));
    }

    void maximizesThroughTheWindowManager()
    {
        OtherClient &x = *m_x;
        const xcb_window_t window = x.createWindow();
        const xcb_window_t check = x.createWindow();
        // This root property is how a running window manager makes itself known, so maximize()
        // takes the road of asking one.
        x.setLongs(x.root(), x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, {check});
        // Only a window manager gets the root's redirected requests.
        const quint32 mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT};
        // The X server lets one client at a time select this mask, so the call takes the window
        // manager's place. From here on, requests sent to the root for the manager arrive on this
        // connection.
        xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, mask);
        x.sync();

        QVERIFY(NativeWindows::maximize(window));

        // Lives outside the lambda because polling removes events from the queue; what one try has
        // collected must still be there for the next.
        QList<xcb_client_message_event_t> messages;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                while (xcb_generic_event_t *event = xcb_poll_for_event(x.get())) {
                    // The top bit marks an event sent by another client, as these are, and has to
                    // be masked off before the type is compared.
                    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
                        messages << *reinterpret_cast<xcb_client_message_event_t *>(event);
                    // xcb hands over each event as allocated memory. The message was copied into
                    // the list by value, so the original can go.
                    std::free(event);
                }
                return messages.size() >= 2;
            }(),
            5000);
        QCOMPARE(messages.size(), 2);

        // The order matters: the request to maximise comes first and the one to activate second.
        const xcb_client_message_event_t state = messages.at(0);
        QCOMPARE(state.window, window);
        QCOMPARE(state.type, x.atom("_NET_WM_STATE"));
        QCOMPARE(state.format, uint8_t(32));
        QCOMPARE(state.data.data32[0], 1u); // add
        QCOMPARE(state.data.data32[1], x.atom("_NET_WM_STATE_MAXIMIZED_VERT"));
        QCOMPARE(state.data.data32[2], x.atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
        QCOMPARE(state.data.data32[3], 1u); // from a normal application

        const xcb_client_message_event_t active = messages.at(1);
        QCOMPARE(active.window, window);
        QCOMPARE(active.type, x.atom("_NET_ACTIVE_WINDOW"));
        QCOMPARE(active.data.data32[0], 1u);
        QCOMPARE(active.data.data32[1], quint32(XCB_CURRENT_TIME));
        // The third value would name the sender's own active window; 0 says that there is none.
        QCOMPARE(active.data.data32[2], 0u);

        // While redirection is selected, other clients' requests to map or move the root's
        // children come here as events and are not carried out. Clearing the mask ends that.
        const quint32 none[] = {0};
        xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, none);
    }

    void maximizesWithoutAWindowManagerByGivingTheWholeScreen()
    {
        OtherClient &x = *m_x;
        const xcb_window_t window = x.createWindow();
        xcb_map_window(x.get(), window);
        x.sync();

        // No window manager has announced itself on the root, so maximize() has to resize the
        // window itself.
        QVERIFY(NativeWindows::maximize(window));

        // Asks the server afresh at each call. A failed request gives an empty rectangle, which
        // simply does not match.
        const auto geometry = [&] {
            auto reply = platform::xcbReply(
                xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), window), nullptr));
            return reply ? QRect(reply->x, reply->y, reply->width, reply->height) : QRect();
        };
        // The resize travels over the other connection, so it may arrive after the first look;
        // hence the repeated comparison.
        QTRY_COMPARE(geometry(), QRect(QPoint(0, 0), x.rootSize()));
    }

private:
    // Made anew by init() and closed by cleanup(), so it is valid for the length of one test.
    std::unique_ptr<OtherClient> m_x;
};

QTEST_MAIN(TestNativeWindows)
#include "tst_nativewindows.moc"
