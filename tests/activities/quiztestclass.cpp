#include "quiztestclass.h"

#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <algorithm>

QuizTestClass::QuizTestClass(const DevServer::Options &options)
    : m_server(options)
{
    connect(&m_server.channel(), &DevChannelServer::messageAccepted, this, &QuizTestClass::record);
}

QuizTestClass::~QuizTestClass()
{
    // This runs before the members are destroyed, so the global client is cleared while the server
    // still exists.
    TzGlobalValue::SetWebsocketClient(nullptr);
}

bool QuizTestClass::start()
{
    if (!m_server.isRunning()) {
        m_error = m_server.errorString();
        return false;
    }
    m_server.signInClient();
    TzGlobalValue::SetPlanId(Plan);
    TzGlobalValue::SetUserType(1);
    loadRoster();
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    m_client = new TzWebsocketClient(GetWebSocketUrl(), GetUserDataUid().toInt(), GetUserDataToken(), Plan);
    TzGlobalValue::SetWebsocketClient(m_client);
    mode->ConnectWebsocketClient(m_client);
    m_client->ReLoad();
    if (!QTest::qWaitFor([this] { return m_client->IsConnected(); }, 10000)) {
        m_error = QStringLiteral("the message channel did not open");
        return false;
    }
    return true;
}

void QuizTestClass::loadRoster()
{
    const QJsonObject klass = m_server.data().classById(301);
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    mode->LoadStudentGroups(klass.value(QStringLiteral("groups")).toArray());
    mode->LoadStudentsData(klass.value(QStringLiteral("students")).toArray());
}

void QuizTestClass::sendAs(int uid, int type, const QString &content)
{
    m_server.sendStudentSignal(Plan, uid, type, content);
}

void QuizTestClass::answer(int uid, int questionId, int kind, const QString &answer)
{
    // The question id travels as a string but the kind as a number, so 12 and 1 give "id":"12" and
    // "qType":1.
    const QJsonObject content{{QStringLiteral("id"), QString::number(questionId)},
                              {QStringLiteral("qType"), kind},
                              {QStringLiteral("answer"), answer}};
    sendAs(uid, 1018, QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)));
}

void QuizTestClass::record(int planId, const QJsonObject &message)
{
    if (planId == Plan)
        m_relayed.append(message);
}

QList<QJsonObject> QuizTestClass::take(int type)
{
    QList<QJsonObject> taken;
    // Going backwards keeps the indexes still to visit valid after takeAt(), and prepend()
    // restores the order of arrival. Other types stay for a later take().
    for (int i = m_relayed.size() - 1; i >= 0; --i) {
        if (m_relayed.at(i).value(QStringLiteral("ct")).toInt() == type)
            taken.prepend(m_relayed.takeAt(i));
    }
    return taken;
}

int QuizTestClass::count(int type) const
{
    return int(std::count_if(m_relayed.cbegin(), m_relayed.cend(), [type](const QJsonObject &message) {
        return message.value(QStringLiteral("ct")).toInt() == type;
    }));
}

bool QuizTestClass::waitFor(int type, int timeoutMs)
{
    // A message recorded earlier passes at once, so take() the type first when a new one is meant.
    return QTest::qWaitFor([this, type] { return count(type) > 0; }, timeoutMs);
}
