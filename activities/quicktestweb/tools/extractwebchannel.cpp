// Writes the web channel's client script, which Qt WebChannel carries as a
// resource of its library, to the file named on the command line.

#include <QCoreApplication>
#include <QFile>
#include <QWebChannel>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        qCritical("usage: extractwebchannel <output file>");
        return 2;
    }
    // Keeps the library (and so its resources) linked in.
    QWebChannel channel;
    QFile script(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!script.open(QIODevice::ReadOnly)) {
        qCritical("Qt WebChannel's qwebchannel.js is not among its resources");
        return 1;
    }
    QFile output(QString::fromLocal8Bit(argv[1]));
    if (!output.open(QIODevice::WriteOnly) || output.write(script.readAll()) < 0) {
        qCritical("cannot write %s", argv[1]);
        return 1;
    }
    return 0;
}
