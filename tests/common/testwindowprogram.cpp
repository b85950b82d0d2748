// A small application window with a known picture, for the window-sharing
// tests: orbel_testwindow <title> <left colour> <right colour> <x> <y> [kind]
// Its left half is one colour, its right half the other. It runs until killed.
// The kind: "framed" (the default), "ownframe" (an application window that
// draws its own title bar and asks the window manager for no frame, as GTK3
// header-bar programs and Chromium do), "framelessdialog" (a dialog that asks
// for no frame) or "tool" (a tool window).

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

class PictureWindow : public QWidget
{
public:
    PictureWindow(const QColor &left, const QColor &right)
        : m_left(left)
        , m_right(right)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), m_left);
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), m_right);
    }

private:
    QColor m_left;
    QColor m_right;
};

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// What GTK3 writes for a window with its own title bar: Motif hints with no
// decorations, and the window's type alone (no Qt frameless type before it).
void askForNoFrame(WId window, const char *type)
{
    xcb_connection_t *connection = QX11Info::connection();
    const xcb_atom_t motif = atom(connection, "_MOTIF_WM_HINTS");
    const quint32 hints[] = {2, 0, 0, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window), motif, motif, 32, 5, hints);
    const xcb_atom_t windowType = atom(connection, type);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window),
                        atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &windowType);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 6 && argc != 7)
        return 2;
    const QByteArray kind = argc == 7 ? QByteArray(argv[6]) : QByteArray("framed");
    PictureWindow window(QColor(QString::fromLatin1(argv[2])), QColor(QString::fromLatin1(argv[3])));
    window.setWindowTitle(QString::fromUtf8(argv[1]));
    window.setGeometry(QString::fromLatin1(argv[4]).toInt(), QString::fromLatin1(argv[5]).toInt(), 480, 300);
    if (kind == "tool")
        window.setWindowFlags(Qt::Tool);
    else if (kind == "ownframe")
        askForNoFrame(window.winId(), "_NET_WM_WINDOW_TYPE_NORMAL");
    else if (kind == "framelessdialog")
        askForNoFrame(window.winId(), "_NET_WM_WINDOW_TYPE_DIALOG");
    else if (kind != "framed")
        return 2;
    window.show();
    return app.exec();
}
