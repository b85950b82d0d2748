/*
 * Connects a signed-in teacher's websocket client to a plan's channel and reads back from the
 * server's history what was sent. A test calls open() first, notes sentCount(), acts, then passes
 * that count to sentSince() to get just the newer messages as short strings.
 */
#include "teacherchannel.h"

#include "devserver/devserverfixture.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

TeacherChannel::TeacherChannel(DevServerFixture &server, int planId)
    : m_server(server)
    , m_planId(planId)
{}

bool TeacherChannel::open()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orbel.service.*.debug=false\norbel.service.*.warning=false"));
    if (!m_server.isRunning())
        return false;
    // Comes before the client is made, which takes the user's uid and token in its constructor.
    m_server.signInClient();
    TzGlobalValue::SetUserType(4);
    TzGlobalValue::SetPlanId(m_planId);
    m_client = new TzWebsocketClient(GetWebSocketUrl(), GetUserDataUid().toInt(), GetUserDataToken(), m_planId);
    TzGlobalValue::SetWebsocketClient(m_client);
    TzWebsocketMode::instance()->ConnectWebsocketClient(m_client);
    // The spy must exist before ReLoad(), or a signal emitted during that call would be missed.
    QSignalSpy first(m_client, &TzWebsocketClient::firstReceive);
    m_client->ReLoad();
    if (!first.wait(10000))
        return false;
    // The client's own lines about connecting ("Chat link connected !") go
    // out in its next batch of lines: delivered now, they land in no test's
    // chat, whichever test runs first.
    const auto *batch = m_client->findChild<QTimer *>(QStringLiteral("batchTimer"));
    return QTest::qWaitFor([batch] { return !batch || !batch->isActive(); }, 5000);
}

int TeacherChannel::sentCount() const
{
    return m_server.channel().history(m_planId).messages().size();
}

QStringList TeacherChannel::sentSince(int first) const
{
    // A signal with `ct` 7, `c` "on" and `ut` 12 becomes "7 on 12"; without a `ut`, trimming
    // leaves "7 on". A `first` at or past the end gives an empty list.
    QStringList sent;
    const auto &messages = m_server.channel().history(m_planId).messages();
    for (int i = first; i < messages.size(); ++i) {
        const QJsonObject &message = messages.at(i);
        const QString kind = message.value("mt").toString();
        const QString to = message.value("ut").toVariant().toString();
        if (kind == QLatin1String("good"))
            sent << QStringLiteral("good %1").arg(to);
        else if (kind == QLatin1String("signal"))
            sent << QStringLiteral("%1 %2 %3")
                        .arg(message.value("ct").toInt())
                        .arg(message.value("c").toString(), to)
                        .trimmed();
        else
            sent << QStringLiteral("%1 %2").arg(kind, message.value("c").toString());
    }
    return sent;
}
