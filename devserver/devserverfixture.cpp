/*
 * Runs the server inside the test process and writes the client's settings so that the client
 * talks to it. The constructor already starts the server, and a failure is kept for isRunning()
 * and errorString() rather than thrown, so a test has to check it first. The settings come after
 * that, as they contain the ports picked at the start.
 */
#include "devserverfixture.h"

#include "core/kvconfig.h"

#include <QJsonObject>

namespace {

DevServer::Options withData(const QString &dataFile, const QDate &today)
{
    DevServer::Options options;
    options.dataFile = dataFile;
    options.today = today;
    return options;
}

} // namespace

DevServerFixture::DevServerFixture(const QString &dataFile, const QDate &today)
    : DevServerFixture(withData(dataFile, today))
{}

DevServerFixture::DevServerFixture(const DevServer::Options &options)
{
    // On failure m_error holds the reason that start() reported.
    m_running = m_server.start(options, &m_error);
}

void DevServerFixture::pointClientAt()
{
    const QString group = QStringLiteral("HttpUrl");
    // The host carries no port: the channel's URL is built from it as well.
    KvConfig::setString(group, QStringLiteral("http"), m_server.httpBaseUrl());
    KvConfig::setString(group, QStringLiteral("HostUrl"), QStringLiteral("127.0.0.1"));
    // This has to match the text that DevHttpServer::apiPath() looks for; with another value the
    // client's calls would be answered as unknown endpoints.
    KvConfig::setString(group, QStringLiteral("SecondPathUrl"), QStringLiteral("interface/"));
    KvConfig::setString(group, QStringLiteral("wsPort"), QString::number(m_server.wsPort()));
    // The base URL ends in a slash, so "download" is added without one.
    KvConfig::setString(group, QStringLiteral("VersionInfoDownloadHostUrl"),
                        m_server.httpBaseUrl() + QStringLiteral("download"));
    KvConfig::setString(group, QStringLiteral("WebSocketUrl"), QStringLiteral("msg/ws"));
}

// Copies the account straight from the data set without a sign-in request, so nothing shows up in
// the HTTP records. A field the teacher lacks is written as an empty string.
void DevServerFixture::signInAsTeacher()
{
    const QJsonObject teacher = m_server.data().teacher();
    const QJsonObject stream = teacher.value(QStringLiteral("streamInfo")).toObject();
    const QString group = QStringLiteral("UserData");
    KvConfig::setString(group, QStringLiteral("uid"), teacher.value(QStringLiteral("uid")).toString());
    KvConfig::setString(group, QStringLiteral("token"), teacher.value(QStringLiteral("token")).toString());
    KvConfig::setString(group, QStringLiteral("name"), teacher.value(QStringLiteral("name")).toString());
    KvConfig::setString(group, QStringLiteral("real_name"), teacher.value(QStringLiteral("real_name")).toString());
    KvConfig::setString(group, QStringLiteral("mobile"), teacher.value(QStringLiteral("mobile")).toString());
    KvConfig::setString(group, QStringLiteral("imageUrl"),
                        m_server.data().absoluteUrl(m_server.data().text(QStringLiteral("imageUrl"))));
    KvConfig::setString(group, QStringLiteral("large"),
                        m_server.data().absoluteUrl(teacher.value(QStringLiteral("large")).toString()));
    KvConfig::setString(group, QStringLiteral("server"), stream.value(QStringLiteral("server")).toString());
    KvConfig::setString(group, QStringLiteral("stream"), stream.value(QStringLiteral("stream")).toString());
}

void DevServerFixture::signInClient()
{
    pointClientAt();
    signInAsTeacher();
}

void DevServerFixture::resetHttp()
{
    // Routes, the data set and the channel keep their state. A delayed answer already under way
    // still arrives, because its fault left the list when the request came in.
    m_server.http().clearFaults();
    m_server.http().clearRecords();
}

void DevServerFixture::sendStudentSignal(int planId, int uid, int type, const QString &content)
{
    const QJsonObject student = m_server.data().studentByUid(QString::number(uid));
    // The message is handed to the channel by a direct call, not over a socket. It carries the
    // token from the student's own record, next to the uid it claims to come from.
    m_server.channel().acceptMessage(
        QJsonObject{{QStringLiteral("plan_id"), planId},
                    {QStringLiteral("user_from_id"), uid},
                    {QStringLiteral("user_from_token"), student.value(QStringLiteral("token")).toString()},
                    {QStringLiteral("message_type"), QStringLiteral("signal")},
                    {QStringLiteral("type"), type},
                    {QStringLiteral("content"), content}},
        6); // the device type of a student's browser
}
