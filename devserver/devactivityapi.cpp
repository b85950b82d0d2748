/*
 * Answers the quick test, answer sheet and red packet endpoints from the shared DevDataSet.
 * registerRoutes puts the handlers into the router's table, and the router then calls them with
 * each matching request. Handlers read their parameters through intParam and wrap the answer with
 * DevApiRouter::success or failure. Red packet changes are made by the data set, so the list,
 * receiver and cancel endpoints see what addRedPacket created.
 */
#include "devactivityapi.h"

#include "devdataset.h"

#include <QJsonArray>

namespace {

int intParam(const DevApiRequest &request, const char *key)
{
    // A missing parameter, or one that is not a JSON number, reads as 0, so handlers must treat 0
    // as "not given".
    return request.params.value(QLatin1String(key)).toInt();
}

QString timeText(const QDateTime &time)
{
    // An invalid time becomes empty text, so a time that was never set still gives the reply a
    // string.
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

} // namespace

DevActivityApi::DevActivityApi(DevDataSet &data)
    : m_data(data)
{}

void DevActivityApi::registerRoutes(DevApiRouter &router)
{
    // The router keeps the bare `this` pointer in its handlers, so this object must outlive any
    // use of the router.
    router.add(this,
               {
                   {"plan/getQuestionId", &DevActivityApi::questionId},
                   {"plan/SendExam", &DevActivityApi::questionId},
                   {"plan/questionType", &DevActivityApi::questionTemplates},
                   {"question/getExamQuestion", &DevActivityApi::examQuestions},
                   {"plan/publishAnswer", &DevActivityApi::accepted},
                   {"question/delStudentAnswer", &DevActivityApi::accepted},
                   {"question/setanswerstatus", &DevActivityApi::accepted},
                   {"question/SendAnswerSheet", &DevActivityApi::accepted},
                   {"redPacket/getPlanPoint", &DevActivityApi::planPoint},
                   {"redPacket/getRedPacketList", &DevActivityApi::redPacketList},
                   {"redPacket/getRedPacketReceiveList", &DevActivityApi::redPacketReceivers},
                   {"redPacket/addRedPacket", &DevActivityApi::addRedPacket},
                   {"redPacket/cancelRedPacket", &DevActivityApi::cancelRedPacket},
               });
}

// Serves two routes; either one takes the next id from the data set, so a repeated request gets a
// new "questId".
QJsonObject DevActivityApi::questionId(const DevApiRequest &)
{
    return DevApiRouter::success(QJsonObject{{QStringLiteral("questId"), m_data.nextQuestionId()}});
}

QJsonObject DevActivityApi::questionTemplates(const DevApiRequest &request)
{
    // The templates are keyed by the type as decimal text: type 3 looks up "3". An unknown type
    // gives an empty array and still counts as success.
    const QJsonObject templates = m_data.document().value(QStringLiteral("questionTemplates")).toObject();
    const QJsonArray kind = templates.value(QString::number(intParam(request, "type"))).toArray();
    return DevApiRouter::success(QJsonObject{{QStringLiteral("data"), kind}});
}

QJsonObject DevActivityApi::examQuestions(const DevApiRequest &)
{
    // Here the array itself is the "result", not an object with a "data" member as in
    // questionTemplates.
    return DevApiRouter::success(m_data.document().value(QStringLiteral("examQuestions")).toArray());
}

// The common answer of four routes that only need a confirmation. The request is not read and
// nothing is stored.
QJsonObject DevActivityApi::accepted(const DevApiRequest &)
{
    return DevApiRouter::success(QJsonObject{{QStringLiteral("dbFlag"), 1}});
}

QJsonObject DevActivityApi::planPoint(const DevApiRequest &request)
{
    // Points go out as decimal text, as the ids and values of the red packets do.
    return DevApiRouter::success(
        QJsonObject{{QStringLiteral("point"), QString::number(m_data.planPoints(intParam(request, "planId")))}});
}

QJsonObject DevActivityApi::redPacketList(const DevApiRequest &request)
{
    QJsonArray list;
    for (const DevDataSet::RedPacket *packet : m_data.redPackets(intParam(request, "objectId"))) {
        list.append(QJsonObject{
            {QStringLiteral("pk_red_packet"), QString::number(packet->id)},
            {QStringLiteral("value"), QString::number(packet->value)},
            {QStringLiteral("create_time"), timeText(packet->created)},
        });
    }
    return DevApiRouter::success(QJsonObject{{QStringLiteral("data"), list}});
}

QJsonObject DevActivityApi::redPacketReceivers(const DevApiRequest &request)
{
    // An id that is missing from the request is looked up as 0, and a null result ends in
    // UnknownRedPacket.
    const DevDataSet::RedPacket *packet = m_data.redPacket(intParam(request, "redPacketId"));
    if (!packet)
        return DevApiRouter::failure(UnknownRedPacket, QStringLiteral("红包不存在"));
    QJsonArray shares;
    // shares, receivers and receiveTimes run in parallel: index i describes one share in all
    // three, so they must stay the same length.
    for (int i = 0; i < packet->shares.size(); ++i) {
        const QString receiver = packet->receivers.at(i);
        // A share nobody has taken has an empty receiver and is reported as user "0".
        shares.append(QJsonObject{
            {QStringLiteral("fk_user"), receiver.isEmpty() ? QStringLiteral("0") : receiver},
            {QStringLiteral("value"), QString::number(packet->shares.at(i))},
            {QStringLiteral("receive_time"), timeText(packet->receiveTimes.at(i))},
        });
    }
    return DevApiRouter::success(QJsonObject{{QStringLiteral("data"), shares}});
}

QJsonObject DevActivityApi::addRedPacket(const DevApiRequest &request)
{
    const int planId = intParam(request, "objectId");
    const int value = intParam(request, "value");
    const int number = intParam(request, "number");
    // number may not exceed value, so that every share can hold at least one point: 5 points in 5
    // shares pass, 5 points in 6 are refused. Absent parameters read as 0 and are refused here
    // too.
    if (value <= 0 || number <= 0 || number > value)
        return DevApiRouter::failure(4102, QStringLiteral("红包金额或个数不正确"));
    // Spending the whole balance is allowed: with 50 points a packet of 50 passes and one of 51
    // fails. The check comes before the packet is created, so a refusal leaves the data set
    // unchanged.
    if (value > m_data.planPoints(planId))
        return DevApiRouter::failure(NotEnoughPoints, QStringLiteral("积分不足"));
    const DevDataSet::RedPacket *packet = m_data.addRedPacket(planId, value, number);
    return DevApiRouter::success(QJsonObject{{QStringLiteral("redPacketId"), QString::number(packet->id)}});
}

QJsonObject DevActivityApi::cancelRedPacket(const DevApiRequest &request)
{
    DevDataSet::RedPacket *packet = m_data.redPacket(intParam(request, "redPacketId"));
    if (!packet)
        return DevApiRouter::failure(UnknownRedPacket, QStringLiteral("红包不存在"));
    // An empty receiver marks a share still open. Once each share has a receiver there is nothing
    // left to cancel, and the packet counts as ended just like a cancelled one.
    if (packet->cancelled || !packet->receivers.contains(QString()))
        return DevApiRouter::failure(RedPacketEnded, QStringLiteral("红包已结束"));
    m_data.cancelRedPacket(*packet);
    return DevApiRouter::success();
}
