#pragma once

#include "devserver.h"

#include <QString>

// The stand-in server for tests of the client, in-process:
//
//     DevServerFixture fixture;            // starts on free loopback ports
//     QVERIFY2(fixture.isRunning(), qPrintable(fixture.errorString()));
//     fixture.signInClient();              // [HttpUrl] of config.ini -> the server,
//                                          // [UserData] as a sign-in writes it
//     fixture.resetHttp();                 // in init(): no faults, no records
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
    // Both of the above: the client as a signed-in teacher meets this server.
    void signInClient();
    // Drops the injected faults and the recorded requests of the HTTP side,
    // so that a test function starts afresh.
    void resetHttp();
    // A signal of the data set's student `uid` to the class `planId`, as
    // the student's browser sends it to the channel.
    void sendStudentSignal(int planId, int uid, int type, const QString &content);

private:
    DevServer m_server;
    bool m_running = false;
    QString m_error;
};
