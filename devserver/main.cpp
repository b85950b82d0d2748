// devserver: the stand-in for the school's servers, for demos and manual runs.

#include "devserver.h"
#include "devversionrecord.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The signal handler writes to end [1] and a notifier in main() watches end [0], which carries a
// signal into the event loop.
int g_signalPipe[2];

// Does no more than write one byte, because a signal can interrupt the program anywhere and
// write() is among the few calls allowed then; Qt functions are not. Quitting happens later, in
// the event loop, once the notifier sees the byte.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

quint16 portOption(const QCommandLineParser &parser, const QString &name, bool *ok)
{
    // Text that is no unsigned number clears `ok`, and so does a number too large for a port:
    // 65536 would wrap to 0 in the cast below. The returned value counts only if `ok` is true; 0
    // itself is accepted.
    const uint port = parser.value(name).toUInt(ok);
    *ok = *ok && port <= 65535;
    return quint16(port);
}

// Written only once both ports listen, and renamed into place, so that a
// script waiting for the file never reads half of it nor mistakes another
// program on the default port for this server.
bool writeReadyFile(const QString &path, const DevServer &server)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result of write() needs no check here: QSaveFile remembers a failed write, and commit()
    // then returns false and leaves an existing file at `path` as it was.
    file.write(QStringLiteral("http_port=%1\nws_port=%2\n").arg(server.httpPort()).arg(server.wsPort()).toLatin1());
    return file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    // Pictures are drawn with QtGui, but no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is picked while this object is constructed, so the variable has to be
    // set before it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in for the school's servers (HTTP API and message channel)."));
    parser.addHelpOption();
    const QCommandLineOption httpPort(QStringLiteral("http-port"), QStringLiteral("HTTP port (default 18080)."),
                                      QStringLiteral("port"), QStringLiteral("18080"));
    const QCommandLineOption wsPort(QStringLiteral("ws-port"), QStringLiteral("Message channel port (default 18081)."),
                                    QStringLiteral("port"), QStringLiteral("18081"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Data file (default: the built-in demo)."),
                                  QStringLiteral("file"));
    const QCommandLineOption today(QStringLiteral("today"), QStringLiteral("Place the demo lessons around this day."),
                                   QStringLiteral("yyyy-MM-dd"));
    const QCommandLineOption verbose({QStringLiteral("v"), QStringLiteral("verbose")},
                                     QStringLiteral("Log level: 0 quiet, 1 a line a request (default), 2 with bodies."),
                                     QStringLiteral("level"), QStringLiteral("1"));
    const QCommandLineOption upgrade(
        QStringLiteral("upgrade"),
        QStringLiteral(
            "Offer the demo's newer release to a client at 1.0.0: none (default), optional, forced or notice."),
        QStringLiteral("kind"), QStringLiteral("none"));
    const QCommandLineOption noStudents(QStringLiteral("no-students"),
                                        QStringLiteral("No simulated students in the classes."));
    const QCommandLineOption seed(
        QStringLiteral("seed"),
        QStringLiteral("Seed of the simulated students (default 1): the same seed plays the same class."),
        QStringLiteral("number"), QStringLiteral("1"));
    const QCommandLineOption classSize(
        QStringLiteral("class-size"),
        QStringLiteral("Fill every class up to N generated students (default: as the data has them)."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption readyFile(
        QStringLiteral("ready-file"),
        QStringLiteral(
            "Once both ports listen, write their numbers to this file (\"http_port=N\" and \"ws_port=N\" lines)."),
        QStringLiteral("file"));
    const QCommandLineOption commands(
        QStringLiteral("commands"),
        QStringLiteral(
            "Read commands from standard input, one a line: \"outage <ms>\" takes the network away for a while."));
    parser.addOptions(
        {httpPort, wsPort, data, today, verbose, upgrade, noStudents, seed, classSize, readyFile, commands});
    // Ends the program by itself for --help and for unknown options.
    parser.process(app);

    // From here on, exit code 2 means that an option's value was refused, 1 that the server did
    // not start or the ready file could not be written.
    DevServer::Options options;
    bool httpOk = false, wsOk = false;
    options.httpPort = portOption(parser, httpPort.names().first(), &httpOk);
    options.wsPort = portOption(parser, wsPort.names().first(), &wsOk);
    options.dataFile = parser.value(data);
    options.verbosity = parser.value(verbose).toInt();
    options.simulateStudents = !parser.isSet(noStudents);
    options.announcePresence = true;
    bool seedOk = false;
    options.simulationSeed = parser.value(seed).toUInt(&seedOk);
    if (!seedOk) {
        std::fprintf(stderr, "devserver: --seed wants a number\n");
        return 2;
    }
    bool sizeOk = false;
    options.classSize = parser.value(classSize).toInt(&sizeOk);
    if (!sizeOk || options.classSize < 0) {
        std::fprintf(stderr, "devserver: --class-size wants a number of students\n");
        return 2;
    }
    if (parser.isSet(today)) {
        // An impossible day such as 2023-02-30 gives an invalid date just as malformed text does,
        // so one check covers both.
        options.today = QDate::fromString(parser.value(today), Qt::ISODate);
        if (!options.today.isValid()) {
            std::fprintf(stderr, "devserver: --today wants yyyy-MM-dd\n");
            return 2;
        }
    }
    if (!httpOk || !wsOk) {
        std::fprintf(stderr, "devserver: a port must be a number from 0 to 65535\n");
        return 2;
    }

    DevServer server;
    QString error;
    if (!server.start(options, &error)) {
        std::fprintf(stderr, "devserver: %s\n", qPrintable(error));
        return 1;
    }
    // Runs after start(), since the link is built from the server's own address. For "none" the
    // block is skipped and the server's data keeps the version document it has.
    if (parser.value(upgrade) != QLatin1String("none")) {
        DevVersionRecord record;
        if (!DevVersionRecord::byName(parser.value(upgrade), QStringLiteral("1.0.0"), DevUpdateHost::demoVersion(),
                                      &record)) {
            std::fprintf(stderr, "devserver: --upgrade wants none, optional, forced or notice\n");
            return 2;
        }
        // Replaces the record's built-in link, which names port 18080 whatever --http-port says.
        // mid(1) turns "/download/" into "download/", so that the joined address gets no second
        // slash.
        record.setDownloadUrl(server.httpBaseUrl() + DevUpdateHost::prefix().mid(1));
        server.data().setVersionDocument(record.toJson());
    }
    std::fprintf(stderr, "devserver: HTTP API on %s, message channel on ws://127.0.0.1:%u/ (lessons around %s%s)\n",
                 qPrintable(server.httpBaseUrl()), unsigned(server.wsPort()),
                 qPrintable(server.data().today().toString(Qt::ISODate)),
                 options.simulateStudents ? ", simulated students" : "");

    // Comes after the version document is set, so a script that waits for this file also finds the
    // chosen upgrade in place.
    if (parser.isSet(readyFile) && !writeReadyFile(parser.value(readyFile), server)) {
        std::fprintf(stderr, "devserver: cannot write %s\n", qPrintable(parser.value(readyFile)));
        return 1;
    }

    // SIGINT and SIGTERM end the event loop, so the server closes cleanly.
    if (::pipe(g_signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        // Installed only once the pipe exists, because the handler writes to it without checking.
        // If pipe() fails, both signals keep the action they had.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    QByteArray pending; // a command's start, until its line ends
    if (parser.isSet(commands)) {
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        // `pending` is captured by reference, which holds because exec() below runs while this
        // scope is still alive.
        QObject::connect(input, &QSocketNotifier::activated, &server, [&server, input, &pending] {
            char chunk[256];
            const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
            // An ended input keeps reporting as readable, so with the notifier left on this
            // handler would be called over and over. A last line without a line end is not run.
            if (got <= 0) {
                input->setEnabled(false); // the other end closed: no more commands
                return;
            }
            pending.append(chunk, int(got));
            int end;
            // One read can bring several commands or a part of one: from "outage 500\nout" the
            // loop runs the first and keeps "out" for the next read.
            while ((end = pending.indexOf('\n')) >= 0) {
                const QStringList words =
                    QString::fromLocal8Bit(pending.left(end)).simplified().split(QLatin1Char(' '));
                pending.remove(0, end + 1);
                bool ok = false;
                // value(1) gives an empty string for a line of one word, and that fails to parse.
                // So "outage" alone is reported as unknown, as is "outage 0", which parses but is
                // not above 0.
                const int ms = words.value(1).toInt(&ok);
                if (words.first() == QLatin1String("outage") && ok && ms > 0)
                    server.interrupt(ms);
                else
                    std::fprintf(stderr, "devserver: unknown command: %s\n", qPrintable(words.join(QLatin1Char(' '))));
            }
        });
    }
    return app.exec();
}
