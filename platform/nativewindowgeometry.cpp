/*
 * Asks the X server for a window's size first and then for its place on the root window, waiting
 * for each reply. Both replies are allocated by xcb and freed here.
 */
#include "nativewindowgeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

QRect nativeWindowGeometry(quintptr window)
{
    if (!QX11Info::isPlatformX11()) {
        QScreen *screen = QGuiApplication::primaryScreen();
        return window == 0 && screen ? screen->virtualGeometry() : QRect();
    }
    xcb_connection_t *connection = QX11Info::connection();
    const xcb_window_t target = window ? xcb_window_t(window) : xcb_window_t(QX11Info::appRootWindow());
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target),
                                                                nullptr);
    // A window that has closed in the meantime ends up here, with an empty rectangle.
    if (!geometry)
        return QRect();
    QRect rect(geometry->x, geometry->y, geometry->width, geometry->height);
    // The position is relative to the parent (a window manager's frame):
    // translate it to the root.
    xcb_translate_coordinates_reply_t *translated = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, target, geometry->root, 0, 0), nullptr);
    // A client area at (4, 24) in a frame at (100, 50) moves to (104, 74). If the translation
    // fails, the rectangle keeps its parent-relative position.
    if (translated) {
        rect.moveTo(translated->dst_x, translated->dst_y);
        std::free(translated);
    }
    std::free(geometry);
    return rect;
}

} // namespace platform
