/*
 * Answers the classroom routes from the shared data set. A command is checked, applied to the
 * lesson's state, handed to the listener if one is set, and then answered; a rejected command
 * reaches neither the lesson nor the listener. The other two routes check or look up their
 * parameters and change nothing.
 */
#include "devclassroomapi.h"

#include "devdataset.h"

DevClassroomApi::DevClassroomApi(DevDataSet &data)
    : m_data(data)
{}

void DevClassroomApi::registerRoutes(DevApiRouter &router)
{
    router.add(this,
               {
                   {"message/add", &DevClassroomApi::command},
                   {"main/qrauthorize", &DevClassroomApi::qrAuthorize},
                   {"gift/getGiftList", &DevClassroomApi::giftList},
               });
}

QJsonObject DevClassroomApi::command(const DevApiRequest &request)
{
    const QJsonObject &params = request.params;
    // The type has to be a JSON number, so "1009" sent as text is rejected. An empty content
    // string passes.
    if (!params.value(QStringLiteral("type")).isDouble() || !params.value(QStringLiteral("content")).isString())
        return DevApiRouter::failure(4100, QStringLiteral("command without \"type\" or \"content\""));
    // The state changes before the listener is told, so a listener that looks the lesson up finds
    // the new state.
    followClassState(params);
    if (m_listener)
        m_listener(params);
    QJsonObject reply = DevApiRouter::success();
    // The student panel looks for this word.
    reply.insert(QStringLiteral("message"), QStringLiteral("success"));
    return reply;
}

// The real server keeps the lesson's state from the class's own start and
// end: a started lesson goes on, an ended one is over.
void DevClassroomApi::followClassState(const QJsonObject &command)
{
    // Going through QVariant lets a plan id sent as text count too; toInt() on the JSON value
    // itself would give 0 for it.
    const int planId = command.value(QStringLiteral("plan_id")).toVariant().toInt();
    const int type = command.value(QStringLiteral("type")).toInt();
    const QString content = command.value(QStringLiteral("content")).toString();
    if (type == 1009 && content == QLatin1String("start"))
        m_data.setLessonState(planId, 2, QStringLiteral("继续上课"));
    else if (type == 1100 && content == QLatin1String("close"))
        m_data.setLessonState(planId, 3, QStringLiteral("已结束"));
}

QJsonObject DevClassroomApi::qrAuthorize(const DevApiRequest &request)
{
    const int type = request.params.value(QStringLiteral("type")).toInt();
    if ((type != 1 && type != 2) || request.params.value(QStringLiteral("qruuid")).toString().isEmpty())
        return DevApiRouter::failure(4101, QStringLiteral("unknown QR sign-in request"));
    return DevApiRouter::success();
}

QJsonObject DevClassroomApi::giftList(const DevApiRequest &request)
{
    // An unknown plan is no error here: it is answered with the count "0", as text.
    if (m_data.lessonByPlanId(request.params.value(QStringLiteral("fkPlan")).toInt()).isEmpty())
        return DevApiRouter::success(QJsonObject{{QStringLiteral("giftSum"), QStringLiteral("0")}});
    return DevApiRouter::success(QJsonObject{{QStringLiteral("giftSum"), m_data.text(QStringLiteral("giftSum"))}});
}
