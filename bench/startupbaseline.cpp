// The yardstick of the start-up and footprint benchmarks: a minimal Qt
// Widgets program that shows one dialog with the given title and waits.
//
// It starts as the client does (app/main.cpp): with the X11 platform's
// OpenGL integration off unless the environment asks for one. Otherwise the
// first window loads the GL drivers, about 90 ms of start-up and 50 MiB of
// mapped libraries the client never pays, and the floor flatters the client.

#include <QApplication>
#include <QDialog>

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("baseline"));
    dialog.resize(440, 340);
    dialog.show();
    return app.exec();
}
