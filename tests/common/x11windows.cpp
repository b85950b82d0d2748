/*
 * Looks at and closes windows over an X connection of its own, apart from Qt's. The constructor
 * connects and interns the atoms that later requests use. Each query waits for the server's reply
 * and is only a snapshot: a window may vanish between two requests, which shows as a null reply.
 * closeAsWindowManager() joins this with Qt's side, sending the close message and then running the
 * event loop until the window's close event arrives.
 */
#include "x11windows.h"

#include "platform/xcbreply.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template<typename T>
platform::XcbReply<T> wrap(T *reply)
{
    return platform::xcbReply(reply);
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 creates the atom when the server does not know it yet, so none comes back only when
    // the request fails.
    auto reply = wrap(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Notes the close events that reach a window.
class CloseWatch : public QObject
{
public:
    bool arrived = false;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            arrived = true;
        // The event goes on to the window, which still decides itself whether to close.
        return false;
    }
};

} // namespace

struct X11Windows::Private
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t netWmPid = XCB_ATOM_NONE;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t wmProtocols = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow = XCB_ATOM_NONE;
};

X11Windows::X11Windows()
    : d(new Private)
{
    d->connection = xcb_connect(nullptr, nullptr);
    // The atoms and the root stay 0 then; isConnected() tells the caller.
    if (xcb_connection_has_error(d->connection))
        return;
    d->root = xcb_setup_roots_iterator(xcb_get_setup(d->connection)).data->root;
    d->netWmPid = internAtom(d->connection, "_NET_WM_PID");
    d->netWmName = internAtom(d->connection, "_NET_WM_NAME");
    d->utf8String = internAtom(d->connection, "UTF8_STRING");
    d->wmProtocols = internAtom(d->connection, "WM_PROTOCOLS");
    d->wmDeleteWindow = internAtom(d->connection, "WM_DELETE_WINDOW");
}

X11Windows::~X11Windows()
{
    xcb_disconnect(d->connection);
    delete d;
}

bool X11Windows::isConnected() const
{
    return xcb_connection_has_error(d->connection) == 0;
}

// Checks only direct children of the root that are viewable and carry the process id in
// _NET_WM_PID. A window that a window manager has put inside a frame is no such child.
QList<quint32> X11Windows::windowsOfProcess(qint64 pid) const
{
    QList<quint32> result;
    if (!isConnected())
        return result;
    auto tree = wrap(xcb_query_tree_reply(d->connection, xcb_query_tree(d->connection, d->root), nullptr));
    if (!tree)
        return result;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        const xcb_window_t window = children[i];
        auto attributes = wrap(
            xcb_get_window_attributes_reply(d->connection, xcb_get_window_attributes(d->connection, window), nullptr));
        // No reply means that the window went away after the tree was read.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        auto property = wrap(xcb_get_property_reply(
            d->connection, xcb_get_property(d->connection, 0, window, d->netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!property || xcb_get_property_value_length(property.get()) < 4)
            continue;
        const quint32 windowPid = *static_cast<const quint32 *>(xcb_get_property_value(property.get()));
        if (windowPid == quint32(pid))
            result << window;
    }
    return result;
}

QString X11Windows::windowTitle(quint32 window) const
{
    // The length counts units of 4 bytes, so up to 4096 bytes of title are read. A window without
    // this property gives an empty string.
    auto property = wrap(xcb_get_property_reply(
        d->connection, xcb_get_property(d->connection, 0, window, d->netWmName, d->utf8String, 0, 1024), nullptr));
    if (!property)
        return QString();
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(property.get())),
                             xcb_get_property_value_length(property.get()));
}

// Climbs from parent to parent until the next one up is the root. With root, frame and client
// nested in that order, asking for the client returns the frame; asking for the root itself
// returns 0, as it has no parent.
quint32 X11Windows::topLevelOf(quint32 window) const
{
    xcb_window_t current = window;
    while (isConnected() && current != XCB_WINDOW_NONE) {
        auto tree = wrap(xcb_query_tree_reply(d->connection, xcb_query_tree(d->connection, current), nullptr));
        if (!tree)
            return 0;
        if (tree->parent == d->root)
            return current;
        current = tree->parent;
    }
    return 0;
}

quint32 X11Windows::topmostAt(const QPoint &point) const
{
    if (!isConnected())
        return 0;
    auto tree = wrap(xcb_query_tree_reply(d->connection, xcb_query_tree(d->connection, d->root), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    // The root's children come bottom first.
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        auto attributes = wrap(xcb_get_window_attributes_reply(
            d->connection, xcb_get_window_attributes(d->connection, children[i]), nullptr));
        // Input-only windows draw nothing, so what shows at the point belongs to a window below
        // them.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        auto geometry = wrap(
            xcb_get_geometry_reply(d->connection, xcb_get_geometry(d->connection, children[i]), nullptr));
        // The position is that of the border's outer corner, while the width leaves the border
        // out: x 100, width 200 and border 2 cover 100 to 303.
        if (geometry
            && QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                     geometry->height + 2 * geometry->border_width)
                   .contains(point))
            return children[i];
    }
    return 0;
}

void X11Windows::requestClose(quint32 window) const
{
    // The message a window manager sends under WM_PROTOCOLS: the protocol's atom first, then a
    // time. With an empty event mask the server delivers it to the client that created the window.
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = d->wmProtocols;
    event.data.data32[0] = d->wmDeleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so that the server has taken the message before this returns:
    // a connection closed right after a plain send may lose it.
    free(xcb_request_check(d->connection,
                           xcb_send_event_checked(d->connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                  reinterpret_cast<const char *>(&event))));
}

bool X11Windows::closeAsWindowManager(QWindow *window, int timeoutMs)
{
    if (!window)
        return false;
    CloseWatch watch;
    window->installEventFilter(&watch);
    // Handling the close may delete the window while the wait runs; the guard then turns null and
    // the filter is not touched.
    const QPointer<QWindow> guard(window);
    // The connection lives for this statement only, which is enough because requestClose() waits
    // for the server.
    X11Windows().requestClose(quint32(window->winId()));
    // The close is handled whole (a widget's close event included) within
    // the event processing that delivers it, before the wait looks again.
    const bool arrived = QTest::qWaitFor([&watch] { return watch.arrived; }, timeoutMs);
    if (guard)
        guard->removeEventFilter(&watch);
    // A window deleted on close goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // True means the close event came, even if the window refused to close.
    return arrived;
}
