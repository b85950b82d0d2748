// The yardstick of the start-up benchmark: a minimal Qt Widgets program that
// shows one dialog with the given title and waits.

#include <QApplication>
#include <QDialog>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("baseline"));
    dialog.resize(440, 340);
    dialog.show();
    return app.exec();
}
