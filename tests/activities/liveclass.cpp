#include "liveclass.h"

#include "activities/redpacketdialog.h"
#include "devserver/devserverfixture.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QWidget>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

constexpr int Wait = 15000;

} // namespace

LiveClass::LiveClass(DevServerFixture &server)
    : m_server(server)
{}

LiveClass::~LiveClass()
{
    leave();
}

DevServer::Options LiveClass::serverOptions(quint32 seed)
{
    DevServer::Options options;
    options.simulateStudents = true;
    options.simulationSeed = seed;
    options.simulationTimeScale = 0.5;
    return options;
}

bool LiveClass::start(int students)
{
    if (!m_server.isRunning()) {
        qWarning() << "the stand-in server is not running:" << m_server.errorString();
        return false;
    }
    m_server.signInClient();
    // The order matters: enter() reads the user's id and token to open the channel, and students
    // are counted against the roster it loads.
    return enter() && waitForOnline(students);
}

bool saveActivityShot(QWidget *widget, const QString &name)
{
    // What is posted (layouts, style updates) is in the picture.
    QCoreApplication::processEvents();
    // Reads the grab back from the widget itself, so it works without looking at what the screen
    // shows on top of it.
    const QString folder = TestSupport::outputFolder() + QStringLiteral("/activities");
    QDir().mkpath(folder);
    return widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

bool LiveClass::enter()
{
    for (const QJsonObject &lesson : m_server.data().lessons()) {
        if (lesson.value("class_id").toInt() == 301) {
            m_planId = lesson.value("plan_id").toInt();
            m_classId = 301;
            break;
        }
    }
    // The id stays 0 when no lesson of the class is found, and nothing global has been touched by
    // then.
    if (m_planId <= 0)
        return false;

    QString error;
    TzHttpFnc *http = TzHttpFnc::instance();
    const QJsonObject groups = http->getStudentGroupInfoSync(m_classId, error);
    if (!error.isEmpty())
        return false;
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    mode->LoadStudentGroups(TzHttpFnc::GetResultArray(groups));
    bool loaded = false;
    http->GetStudentListAsync(m_classId, [&](const QJsonObject &reply, const QString &errorText) {
        if (errorText.isEmpty())
            mode->LoadStudentsData(TzHttpFnc::GetResultArray(reply));
        // An error leaves this false, so a failed request shows up as a timeout of the wait below.
        loaded = errorText.isEmpty();
    });
    if (!QTest::qWaitFor([&] { return loaded; }, Wait))
        return false;
    TzGlobalValue::SetPlanId(m_planId);
    TzGlobalValue::SetClassId(m_classId);

    auto *client = new TzWebsocketClient(GetWebSocketUrl(), GetUserDataUid().toInt(), GetUserDataToken(), m_planId);
    TzGlobalValue::SetWebsocketClient(client);
    mode->ConnectWebsocketClient(client);
    // Counted before ReLoad(), so that requests from an earlier entry to the same plan do not pass
    // for this one: with 1 already there, the wait needs 2.
    const int openings = m_server.channel().openingRequests(m_planId).size();
    client->ReLoad();
    return QTest::qWaitFor([&] { return m_server.channel().openingRequests(m_planId).size() > openings; }, Wait);
}

void LiveClass::leave()
{
    // With no client set this does nothing, so the destructor may follow an explicit leave().
    if (TzWebsocketClient *current = TzGlobalValue::GetWebsocketClient()) {
        TzWebsocketMode::instance()->DisconnectWebsocketClient(current);
        TzGlobalValue::SetWebsocketClient(nullptr);
    }
}

bool LiveClass::waitForOnline(int students, int timeoutMs) const
{
    // More students than asked for also pass, which suits a class whose students come and go.
    return QTest::qWaitFor([students] { return TzWebsocketMode::instance()->GetOnlineCount() >= students; }, timeoutMs);
}

TzWebsocketClient *LiveClass::client() const
{
    return TzGlobalValue::GetWebsocketClient();
}

QList<QJsonObject> LiveClass::teacherSignals(int type) const
{
    QList<QJsonObject> result;
    for (const QJsonObject &message : m_server.channel().history(m_planId).messages()) {
        if (message.value("uf").toInt() == TeacherUid && message.value("ct").toInt() == type)
            result << message;
    }
    return result;
}

QList<QString> LiveClass::teacherContents(int type) const
{
    QList<QString> result;
    for (const QJsonObject &message : teacherSignals(type))
        result << message.value("c").toString();
    return result;
}

void LiveClass::pushStudentSignal(int uid, int type, const QString &content)
{
    pushSignal(uid, m_server.data().studentByUid(QString::number(uid)).value("token").toString(), type, content);
}

void LiveClass::pushTeacherSignal(int type, const QString &content)
{
    pushSignal(TeacherUid, GetUserDataToken(), type, content);
}

void LiveClass::pushSignal(int uid, const QString &token, int type, const QString &content)
{
    // The channel frame is an array of messages, so even this single one is wrapped in an array
    // before it is pushed.
    const QJsonObject message{{"mt", "signal"},
                              {"ct", type},
                              {"c", content},
                              {"uf", uid},
                              {"uff", token.left(5)},
                              {"pid", m_planId},
                              {"dt", 1},
                              {"lu", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")}};
    m_server.channel().pushFrame(m_planId, QJsonDocument(QJsonArray{message}).toJson(QJsonDocument::Compact));
}

int LiveClass::planPoints() const
{
    // The -1 is returned for an error as well as for a timeout. The separate flag lets an error
    // reply end the wait at once.
    int points = -1;
    bool answered = false;
    TzHttpFnc::instance()->getPlanPointAsync(m_planId, [&](const QJsonObject &reply, const QString &errorText) {
        if (errorText.isEmpty())
            points = RedPacketDialog::pointsOf(reply);
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, Wait))
        return -1;
    return points;
}
