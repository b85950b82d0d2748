#pragma once

#include "devserver.h"

#include <QString>

// The stand-in server for tests of the client, in-process:
//
//     DevServerFixture fixture;            // starts on free loopback ports
//     QVERIFY2(fixture.isRunning(), qPrintable(fixture.errorString()));
//     fixture.pointClientAt();             // [HttpUrl] of config.ini -> the server
//     fixture.signInAsTeacher();           // [UserData] as a sign-in writes it
//     fixture.http().injectFault(QStringLiteral("course/teachertable"), DevFault::httpStatus(500), 3);
//     ... call TzHttpFnc ...
//     fixture.http().hits(QStringLiteral("course/teachertable"));
//     fixture.http().lastParams(QStringLiteral("course/teachertable"));
//     fixture.channel().openingRequests(7001);   // the message channel side
class DevServerFixture
{
public:
    // `dataFile` empty: the built-in demo data.
    explicit DevServerFixture(const QString &dataFile = QString(), const QDate &today = QDate());
    explicit DevServerFixture(const DevServer::Options &options);

    bool isRunning() const { return m_running; }
    QString errorString() const { return m_error; }

    DevServer &server() { return m_server; }
    DevHttpServer &http() { return m_server.http(); }
    DevDataSet &data() { return m_server.data(); }
    DevChannelServer &channel() { return m_server.channel(); }

    // Writes "http", "HostUrl", "SecondPathUrl", "wsPort", "WebSocketUrl" and
    // "VersionInfoDownloadHostUrl" of [HttpUrl].
    void pointClientAt();
    // Writes the data set's teacher into [UserData] as the sign-in would.
    void signInAsTeacher();

private:
    DevServer m_server;
    bool m_running = false;
    QString m_error;
};
