#include "nativewindows.h"
#include "xcbreply.h"

#include <QX11Info>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace NativeWindows {

namespace {

template<typename T>
using Reply = XcbReply<T>;

template<typename T>
Reply<T> wrap(T *reply)
{
    return xcbReply(reply);
}

// Names cut as the window list always cut them.
const int NameLimit = 255;

// ICCCM WM_STATE values.
const quint32 IconicState = 3;

// Motif hints: flags bit 1 says the decorations field counts.
const quint32 MotifDecorationsFlag = 2;

class Connection
{
public:
    Connection()
    {
        if (!QX11Info::isPlatformX11())
            return;
        m_connection = QX11Info::connection();
        m_root = QX11Info::appRootWindow();
    }

    bool isValid() const { return m_connection != nullptr; }
    xcb_connection_t *get() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char *name) const
    {
        auto reply = wrap(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 1, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    Reply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                             quint32 longs = 1024) const
    {
        if (name == XCB_ATOM_NONE)
            return wrap<xcb_get_property_reply_t>(nullptr);
        return wrap(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, longs), nullptr));
    }

    QList<quint32> cardinals(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        QList<quint32> values;
        auto reply = property(window, name, type);
        if (!reply || reply->format != 32)
            return values;
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            values << data[i];
        return values;
    }

    QByteArray bytes(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        auto reply = property(window, name, type);
        if (!reply || reply->format != 8)
            return QByteArray();
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    bool hasWindowManager() const
    {
        return !cardinals(m_root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).isEmpty();
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

QList<quint32> stackingOrder(const Connection &x)
{
    // Bottom to top in all three sources.
    QList<quint32> windows = x.cardinals(x.root(), x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    if (windows.isEmpty())
        windows = x.cardinals(x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    if (windows.isEmpty()) {
        auto tree = wrap(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr));
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
                windows << children[i];
        }
    }
    std::reverse(windows.begin(), windows.end());
    return windows;
}

QString cut(const QString &text)
{
    return text.left(NameLimit);
}

TopLevelWindow describe(const Connection &x, quint32 id)
{
    TopLevelWindow window;
    window.id = id;
    auto attributes = wrap(xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), id), nullptr));
    if (!attributes)
        return window;
    const xcb_atom_t wmState = x.atom("WM_STATE");
    const QList<quint32> state = x.cardinals(id, wmState, wmState);
    window.visible = attributes->map_state == XCB_MAP_STATE_VIEWABLE
                     || (!state.isEmpty() && state.first() == IconicState);

    bool ordinaryType = true;
    const QList<quint32> types = x.cardinals(id, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
    if (!types.isEmpty()) {
        const quint32 type = types.first();
        ordinaryType = type == x.atom("_NET_WM_WINDOW_TYPE_NORMAL") || type == x.atom("_NET_WM_WINDOW_TYPE_DIALOG");
    }
    bool framed = true;
    const xcb_atom_t motif = x.atom("_MOTIF_WM_HINTS");
    const QList<quint32> hints = x.cardinals(id, motif, motif);
    if (hints.size() >= 3 && (hints.at(0) & MotifDecorationsFlag))
        framed = hints.at(2) != 0;
    window.decorated = !attributes->override_redirect && ordinaryType && framed;

    // WM_CLASS holds the instance and the class, each ending in a NUL.
    const QList<QByteArray> classParts = x.bytes(id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    window.className = cut(QString::fromLocal8Bit(classParts.value(1, classParts.value(0))));
    QByteArray title = x.bytes(id, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"));
    window.title = cut(title.isEmpty() ? QString::fromLatin1(x.bytes(id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                                       : QString::fromUtf8(title));
    const QList<quint32> pid = x.cardinals(id, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    window.pid = pid.isEmpty() ? 0 : pid.first();
    return window;
}

} // namespace

QList<TopLevelWindow> topLevelWindows()
{
    QList<TopLevelWindow> windows;
    const Connection x;
    if (!x.isValid())
        return windows;
    for (quint32 id : stackingOrder(x))
        windows << describe(x, id);
    return windows;
}

TopLevelWindow window(quint32 id)
{
    const Connection x;
    if (!x.isValid() || id == 0) {
        TopLevelWindow none;
        none.id = id;
        return none;
    }
    return describe(x, id);
}

bool maximize(quint32 window)
{
    const Connection x;
    if (!x.isValid() || window == 0)
        return false;
    if (x.hasWindowManager()) {
        // _NET_WM_STATE_ADD of both maximised states, then bring it forward.
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = x.atom("_NET_WM_STATE");
        event.data.data32[0] = 1;
        event.data.data32[1] = x.atom("_NET_WM_STATE_MAXIMIZED_VERT");
        event.data.data32[2] = x.atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        event.data.data32[3] = 1;
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_send_event(x.get(), 0, x.root(), mask, reinterpret_cast<const char *>(&event));
        event.type = x.atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 1;
        event.data.data32[1] = XCB_CURRENT_TIME;
        event.data.data32[2] = 0;
        event.data.data32[3] = 0;
        xcb_send_event(x.get(), 0, x.root(), mask, reinterpret_cast<const char *>(&event));
    } else {
        auto root = wrap(xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), x.root()), nullptr));
        if (!root)
            return false;
        const quint32 values[] = {0, 0, root->width, root->height};
        xcb_configure_window(x.get(), window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                 | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        const quint32 above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(x.get(), window, XCB_CONFIG_WINDOW_STACK_MODE, above);
    }
    xcb_flush(x.get());
    return true;
}

void repaint(quint32 window)
{
    const Connection x;
    if (!x.isValid() || window == 0)
        return;
    xcb_clear_area(x.get(), 1, window, 0, 0, 0, 0);
    xcb_flush(x.get());
}

} // namespace NativeWindows
} // namespace platform
