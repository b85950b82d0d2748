/*
 * Lists, describes and changes top-level windows over Qt's own xcb connection. Each public
 * function builds a short-lived Connection, which is invalid off X11 or when the atoms could not
 * be set up, and then returns early. topLevelWindows() takes its ids from stackingOrder() and
 * hands them one by one to describe(), which window() calls for a single id. The atoms are the
 * state kept between calls, shared behind a mutex. Functions that change a window end with a
 * flush, because no reply is awaited that would push their requests out.
 */
#include "nativewindows.h"
#include "xcbreply.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QVector>
#include <QX11Info>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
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

// The EWMH atoms, and the ICCCM and Motif ones the list reads besides, asked
// of the X server once for the application's connection: an atom keeps its
// number for as long as the server runs, and one round trip for all of them
// is cheaper than one for each name and window.
class Atoms
{
public:
    // Returns the atoms for this connection, or null when the EWMH set-up failed. A failed set
    // stays cached too, so the same connection is not asked again. The pointer is used after the
    // lock is released: it holds until a different connection replaces the set or forget() deletes
    // it.
    static const Atoms *of(xcb_connection_t *connection)
    {
        Cache *cache = atomCache();
        QMutexLocker locker(&cache->mutex);
        if (!cache->atoms || cache->atoms->m_connection != connection) {
            // They hold pointers into the connection's setup: they go with
            // the application that owns the connection.
            if (!cache->atoms)
                qAddPostRoutine(forget);
            // The constructor waits for the server while the lock is held, so a second thread
            // waits for the finished set instead of building its own.
            cache->atoms.reset(new Atoms(connection));
        }
        return cache->atoms->m_valid ? cache->atoms.get() : nullptr;
    }

    ~Atoms()
    {
        if (m_valid)
            xcb_ewmh_connection_wipe(&m_ewmh);
    }

    // The ewmh functions take it as non-const but only read it once it is set up.
    xcb_ewmh_connection_t *ewmh() const { return &m_ewmh; }
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t motifHints = XCB_ATOM_NONE;

private:
    explicit Atoms(xcb_connection_t *connection)
        : m_connection(connection)
    {
        const auto intern = [connection](const char *name) {
            return xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
        };
        // All requests are sent before the first reply is fetched. Fetching each reply right after
        // its request would cost a wait for every atom.
        const xcb_intern_atom_cookie_t wmStateCookie = intern("WM_STATE");
        const xcb_intern_atom_cookie_t motifCookie = intern("_MOTIF_WM_HINTS");
        xcb_intern_atom_cookie_t *ewmhCookies = xcb_ewmh_init_atoms(connection, &m_ewmh);
        // Validity rests on the EWMH atoms alone; the two atoms below may fail separately.
        m_valid = xcb_ewmh_init_atoms_replies(&m_ewmh, ewmhCookies, nullptr);
        const auto atom = [connection](xcb_intern_atom_cookie_t cookie) {
            auto reply = wrap(xcb_intern_atom_reply(connection, cookie, nullptr));
            // An atom that could not be had becomes XCB_ATOM_NONE, for which property() returns an
            // empty reply without asking the server.
            return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        };
        wmState = atom(wmStateCookie);
        motifHints = atom(motifCookie);
    }

    struct Cache
    {
        QMutex mutex;
        std::unique_ptr<Atoms> atoms;
    };
    static Cache *atomCache()
    {
        static Cache cache;
        return &cache;
    }
    // Leaves the cache empty, so that of() registers this routine again if another application
    // object is created later.
    static void forget()
    {
        Cache *cache = atomCache();
        QMutexLocker locker(&cache->mutex);
        cache->atoms.reset();
    }

    xcb_connection_t *m_connection;
    mutable xcb_ewmh_connection_t m_ewmh = {};
    bool m_valid = false;
};

// A view of the application's connection for the length of one call. The connection is stored only
// once the atoms are there, so isValid() vouches for both. ewmh() and atoms() follow the atom
// pointer unchecked and need a valid object.
class Connection
{
public:
    Connection()
    {
        if (!QX11Info::isPlatformX11())
            return;
        m_atoms = Atoms::of(QX11Info::connection());
        if (!m_atoms)
            return;
        m_connection = QX11Info::connection();
        m_root = QX11Info::appRootWindow();
        m_screen = QX11Info::appScreen();
    }

    bool isValid() const { return m_connection != nullptr; }
    xcb_connection_t *get() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    int screen() const { return m_screen; }
    xcb_ewmh_connection_t *ewmh() const { return m_atoms->ewmh(); }
    const Atoms &atoms() const { return *m_atoms; }

    // Reads at most 1024 units of four bytes, so a value is cut after 4096 bytes. A missing
    // property comes back with format 0, and one of another type without a value; callers
    // therefore see both as empty.
    Reply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        if (name == XCB_ATOM_NONE)
            return wrap<xcb_get_property_reply_t>(nullptr);
        return wrap(xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024),
                                           nullptr));
    }

    QList<quint32> cardinals(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        QList<quint32> values;
        auto reply = property(window, name, type);
        if (!reply || reply->format != 32)
            return values;
        // xcb packs format 32 items into four bytes each, whatever the size of long: a value of 12
        // bytes gives three numbers.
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
        xcb_window_t check = XCB_WINDOW_NONE;
        // The result tells whether the root window carries the property by which a window manager
        // announces itself; the window id read along with it is not used.
        return xcb_ewmh_get_supporting_wm_check_reply(ewmh(), xcb_ewmh_get_supporting_wm_check(ewmh(), m_root), &check,
                                                      nullptr);
    }

private:
    const Atoms *m_atoms = nullptr;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    int m_screen = 0;
};

// The function passed as `read` has to be the counterpart of the request that produced the cookie.
// An unanswered request and an empty list both give an empty result, which stackingOrder() takes
// as the sign to try its next source.
QList<quint32> windowList(const Connection &x,
                          uint8_t (*read)(xcb_ewmh_connection_t *, xcb_get_property_cookie_t,
                                          xcb_ewmh_get_windows_reply_t *, xcb_generic_error_t **),
                          xcb_get_property_cookie_t cookie)
{
    QList<quint32> windows;
    xcb_ewmh_get_windows_reply_t reply;
    if (!read(x.ewmh(), cookie, &reply, nullptr))
        return windows;
    for (uint32_t i = 0; i < reply.windows_len; ++i)
        windows << reply.windows[i];
    // This frees the array the ids were read from, so they are copied out first. After a failed
    // read there is nothing to wipe.
    xcb_ewmh_get_windows_reply_wipe(&reply);
    return windows;
}

// Returns the ids in reverse of the order their source gives: a stacking list of 5, 7, 9 becomes
// 9, 7, 5. Each further source is asked only when the one before it gave nothing.
QList<quint32> stackingOrder(const Connection &x)
{
    // Bottom to top in all three sources.
    QList<quint32> windows = windowList(x, xcb_ewmh_get_client_list_stacking_reply,
                                        xcb_ewmh_get_client_list_stacking(x.ewmh(), x.screen()));
    if (windows.isEmpty())
        windows = windowList(x, xcb_ewmh_get_client_list_reply, xcb_ewmh_get_client_list(x.ewmh(), x.screen()));
    if (windows.isEmpty()) {
        // Without a window manager the top-level windows are direct children of the root. The tree
        // also holds unmapped and override-redirect windows, which describe() marks through
        // `visible` and `decorated`.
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

// Gathers the fields from separate requests, any of which may fail because the window can close at
// any moment. If the attributes cannot be read, only the id is set; a later failure leaves just
// its own field empty or at its default.
TopLevelWindow describe(const Connection &x, quint32 id)
{
    TopLevelWindow window;
    window.id = id;
    auto attributes = wrap(xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), id), nullptr));
    if (!attributes)
        return window;
    const Atoms &atoms = x.atoms();
    const QList<quint32> state = x.cardinals(id, atoms.wmState, atoms.wmState);
    // A minimised window is usually unmapped, so the map state alone would hide it; the iconic
    // state counts it as visible.
    window.visible = attributes->map_state == XCB_MAP_STATE_VIEWABLE
        || (!state.isEmpty() && state.first() == IconicState);

    // A window that names no type counts as ordinary but not as normal, so without a frame it is
    // not `decorated`.
    bool ordinaryType = true;
    bool normalType = false;
    xcb_ewmh_get_atoms_reply_t types;
    if (xcb_ewmh_get_wm_window_type_reply(x.ewmh(), xcb_ewmh_get_wm_window_type(x.ewmh(), id), &types, nullptr)) {
        if (types.atoms_len > 0) {
            // A window lists its types in order of preference, and only the first is looked at.
            const xcb_atom_t type = types.atoms[0];
            normalType = type == x.ewmh()->_NET_WM_WINDOW_TYPE_NORMAL;
            ordinaryType = normalType || type == x.ewmh()->_NET_WM_WINDOW_TYPE_DIALOG;
        }
        xcb_ewmh_get_atoms_reply_wipe(&types);
    }
    bool framed = true;
    const QList<quint32> hints = x.cardinals(id, atoms.motifHints, atoms.motifHints);
    // The fields are flags, functions and decorations: {2, 0, 0} asks for no frame, while {0, 0,
    // 0} leaves the window framed because the flag is not set.
    if (hints.size() >= 3 && (hints.at(0) & MotifDecorationsFlag))
        framed = hints.at(2) != 0;
    // An application window that asks for no frame draws its own title bar
    // (GTK3 header bars, Chromium's own title bar, frameless Electron
    // programs): it counts as a framed one, or such programs could not be
    // shared at all. A dialog without a frame is a pop-up of its program, as
    // the client's own boxes are, and a Qt frameless window names the KDE
    // override type first: both stay out.
    window.decorated = !attributes->override_redirect && ordinaryType && (framed || normalType);

    // WM_CLASS holds the instance and the class, each ending in a NUL.
    const QList<QByteArray> classParts = x.bytes(id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    // "term\0Term\0" splits into "term", "Term" and an empty part, and index 1 picks "Term". A
    // value without any NUL has one part, which is then used.
    window.className = cut(QString::fromLocal8Bit(classParts.value(1, classParts.value(0))));
    QByteArray title;
    xcb_ewmh_get_utf8_strings_reply_t name;
    if (xcb_ewmh_get_wm_name_reply(x.ewmh(), xcb_ewmh_get_wm_name(x.ewmh(), id), &name, nullptr)) {
        title = QByteArray(name.strings, int(name.strings_len));
        xcb_ewmh_get_utf8_strings_reply_wipe(&name);
    }
    // The EWMH name is UTF-8 and comes first. A missing or empty one falls back to WM_NAME, whose
    // STRING type means Latin-1; a WM_NAME of another type gives an empty title.
    window.title = cut(title.isEmpty() ? QString::fromLatin1(x.bytes(id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                                       : QString::fromUtf8(title));
    uint32_t pid = 0;
    // Programs set this property themselves, so it may be missing, and the pid then keeps its
    // default.
    if (xcb_ewmh_get_wm_pid_reply(x.ewmh(), xcb_ewmh_get_wm_pid(x.ewmh(), id), &pid, nullptr))
        window.pid = pid;
    return window;
}

} // namespace

// Every window costs several round trips, so the time grows with the number of windows. One that
// closes after the ids were read stays in the list with only its id.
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

// The id is filled in even when nothing could be read, so it does not show that the window exists.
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

// True means that the requests were sent, not that the window changed: a window manager may
// decline them, and errors from the server are not collected here.
bool maximize(quint32 window)
{
    const Connection x;
    if (!x.isValid() || window == 0)
        return false;
    // The EWMH requests are messages for a window manager to act on. With none running nobody
    // would answer them, so the other branch sizes and raises the window directly.
    if (x.hasWindowManager()) {
        // Both maximised states, then bring it forward, as a normal application asks.
        xcb_ewmh_request_change_wm_state(x.ewmh(), x.screen(), window, XCB_EWMH_WM_STATE_ADD,
                                         x.ewmh()->_NET_WM_STATE_MAXIMIZED_VERT, x.ewmh()->_NET_WM_STATE_MAXIMIZED_HORZ,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
        xcb_ewmh_request_change_active_window(x.ewmh(), x.screen(), window, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL,
                                              XCB_CURRENT_TIME, XCB_WINDOW_NONE);
    } else {
        auto root = wrap(xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), x.root()), nullptr));
        if (!root)
            return false;
        // The values follow the mask bits from the lowest up: x, y, width, height. A root of 1920
        // by 1080 gives 0, 0, 1920, 1080.
        const quint32 values[] = {0, 0, root->width, root->height};
        xcb_configure_window(
            x.get(), window,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        const quint32 above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(x.get(), window, XCB_CONFIG_WINDOW_STACK_MODE, above);
    }
    xcb_flush(x.get());
    return true;
}

void keepAbove(quint32 window, bool above)
{
    const Connection x;
    if (!x.isValid() || window == 0)
        return;
    xcb_ewmh_connection_t *ewmh = x.ewmh();
    auto attributes = wrap(
        xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), window), nullptr));
    if (!attributes)
        return;
    // Once a window is mapped, its state property is the window manager's to change and has to be
    // requested. Before that the property is written directly, and the window manager reads it
    // when the window is mapped.
    if (attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
        xcb_ewmh_request_change_wm_state(ewmh, x.screen(), window,
                                         above ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE,
                                         ewmh->_NET_WM_STATE_ABOVE, XCB_ATOM_NONE, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
        xcb_flush(x.get());
        return;
    }
    // The states the window is mapped with; Qt adds its own to them.
    QVector<xcb_atom_t> states;
    xcb_ewmh_get_atoms_reply_t reply;
    // The write below replaces the whole property, so the states already set are read first to
    // carry them over.
    if (xcb_ewmh_get_wm_state_reply(ewmh, xcb_ewmh_get_wm_state(ewmh, window), &reply, nullptr)) {
        states = QVector<xcb_atom_t>(reply.atoms, reply.atoms + reply.atoms_len);
        xcb_ewmh_get_atoms_reply_wipe(&reply);
    }
    // Removing the atom first keeps it from being listed twice when the call is repeated, and is
    // all that is needed when `above` is false.
    states.removeAll(ewmh->_NET_WM_STATE_ABOVE);
    if (above)
        states << ewmh->_NET_WM_STATE_ABOVE;
    xcb_ewmh_set_wm_state(ewmh, window, uint32_t(states.size()), states.data());
    xcb_flush(x.get());
}

void repaint(quint32 window)
{
    const Connection x;
    if (!x.isValid() || window == 0)
        return;
    // A width and height of 0 reach to the far edges of the window. The 1 asks for expose events,
    // which make the owning program draw its content again.
    xcb_clear_area(x.get(), 1, window, 0, 0, 0, 0);
    xcb_flush(x.get());
}

} // namespace NativeWindows
} // namespace platform
