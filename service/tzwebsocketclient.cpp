#include "tzwebsocketclient.h"

#include "classplan.h"
#include "tzchannellogging.h"
#include "tzendpoints.h"
#include "tzglobalvalue.h"
#include "tzjsonfields.h"
#include "tzmessagekeywords.h"
#include "tzsignalcode.h"
#include "tzwebsocketmode.h"
#include "tzwrapwebsocket.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <QVarLengthArray>

#include <utility>

namespace {

const QString DefaultPicture = QStringLiteral("qrc:/course_list/images/course_list/logo_default.jpg");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

using namespace TzSignal;

// The rows of a frame's array that go to one signal. Most frames carry one
// kind only: then the frame's own array is passed on instead of a copy.
class Selection
{
public:
    void append(int row) { m_rows.append(row); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    QJsonArray of(const QJsonArray &all) const
    {
        if (m_rows.size() == all.size())
            return all;
        QJsonArray picked;
        for (int row : m_rows)
            picked.append(all.at(row));
        return picked;
    }

private:
    QVarLengthArray<int, 64> m_rows;
};

// Content texts that carry an object; anything else reads as an empty one.
QJsonObject contentObject(const QJsonObject &message)
{
    return TzJson::contentObject(message.value(TzKey::Content));
}

using TzJson::intValue;

} // namespace

TzWebsocketClient::TzWebsocketClient(const QString &url, int userIdFrom, const QString &userFlagFrom, int planId,
                                     QObject *parent)
    : QObject(parent)
    , m_url(url)
{
    qRegisterMetaType<MessageRecord>();
    qRegisterMetaType<QVector<MessageRecord>>();
    qRegisterMetaType<QList<QPair<QString, int>>>();
    m_request.insert(TzKeyword::MessageType, TzKeyword::Get);
    m_request.insert(TzKeyword::TextLimit, 0);
    SetUserIdFrom(userIdFrom);
    SetUserFlagFrom(userFlagFrom);
    ClassPlan *plan = ClassPlan::instance();
    plan->setId(planId);
    connect(plan, &ClassPlan::changed, this, &TzWebsocketClient::planChanged);
    // What the teacher gave while the channel was down would otherwise
    // follow the next opening request, to a class he has left.
    connect(plan, &ClassPlan::left, this, [this] { dropHeld("the class page was left"); });
    resetStartIds();
}

TzWebsocketClient::~TzWebsocketClient()
{
    if (m_socket)
        dropSocket();
    if (m_thread) {
        // The socket's deletion, posted to its thread, runs at the latest as
        // the thread finishes.
        m_thread->quit();
        m_thread->wait();
    }
}

void TzWebsocketClient::resetStartIds()
{
    m_startTextId = 0;
    m_startSignalId = 0;
    m_startGoodId = 0;
    m_request.insert(TzKeyword::TextLimit, 0);
}

void TzWebsocketClient::SetPlanId(int planId)
{
    ClassPlan::instance()->setId(planId);
    resetStartIds();
}

void TzWebsocketClient::planChanged()
{
    // What was given in another class carries that class's plan: it must
    // never reach this one's students.
    dropHeld("the class changed");
    resetStartIds();
}

void TzWebsocketClient::SetUserFlagFrom(const QString &token)
{
    m_request.insert(TzKeyword::UserFlagFrom, token.left(5));
}

void TzWebsocketClient::SetUserIdFrom(int userIdFrom)
{
    m_userIdFrom = userIdFrom;
    m_request.insert(TzKeyword::UserIdFrom, userIdFrom);
}

ChannelOpenRequest TzWebsocketClient::GetOpenRequest() const
{
    ChannelOpenRequest request = m_request;
    request.insert(TzKeyword::PlanId, ClassPlan::instance()->id());
    request.insert(TzKeyword::StartTextId, m_startTextId);
    request.insert(TzKeyword::StartSignalId, m_startSignalId);
    request.insert(TzKeyword::StartGoodId, m_startGoodId);
    return request;
}

QByteArray TzWebsocketClient::BuildOpenRequest() const
{
    ChannelOpenRequest request = GetOpenRequest();
    request.insert(TzKeyword::TextLimit, TextLimit);
    // Resume after the last text received, whatever happened since. Counting
    // up at every connect instead, a reconnect with no text in between would
    // skip the next number, and the text sent meanwhile with it would be lost.
    request.insert(TzKeyword::StartTextId, m_startTextId + 1);
    return QJsonDocument(QJsonObject::fromVariantMap(request)).toJson(QJsonDocument::Compact);
}

QString TzWebsocketClient::GetRedPacketTime() const
{
    return QDateTime::fromSecsSinceEpoch(m_redPacketSentTime).toString(TimeFormat);
}

// Connection --------------------------------------------------------------

void TzWebsocketClient::ReLoad()
{
    if (m_socket) {
        if (m_keepAliveTimer)
            m_keepAliveTimer->stop();
        dropSocket();
        m_redPacketId = -1;
        m_topInfo = RedPacketTopInfo();
    }
    // A held message belongs to its connection attempt.
    dropHeld("the channel is opened anew");
    ++m_generation;
    m_connected = false;
    // A reconnect the old socket had scheduled would open the new one again:
    // QWebSocket drops its live connection for that without a disconnect, so
    // what is sent until it is back goes to a socket that is not open and is
    // lost.
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    emit reLoad();

    if (!m_thread) {
        m_thread = new QThread(this);
        m_thread->setObjectName(QStringLiteral("TzWebsocketThread"));
    }
    m_socket = new TzWrapWebSocket;
    m_socket->moveToThread(m_thread);
    if (!m_thread->isRunning())
        m_thread->start(QThread::InheritPriority);
    connectSocket(m_socket);

    if (!m_openTimer) {
        m_openTimer = new QTimer(this);
        m_openTimer->setObjectName(QStringLiteral("openTimer"));
        m_openTimer->setSingleShot(true);
        connect(m_openTimer, &QTimer::timeout, this, &TzWebsocketClient::ReOpen);
    }
    m_openTimer->start(OpenDelayMs);
    m_firstBatchHandled = false;
}

void TzWebsocketClient::connectSocket(TzWrapWebSocket *socket)
{
    // Every connection crosses the two threads, so all of them are queued.
    // The socket's events are tied to its generation: whatever a dropped
    // socket had already posted is ignored.
    const quint64 generation = m_generation;
    connect(socket, &QWebSocket::connected, this, [this, generation] {
        if (generation == m_generation)
            OnConnected();
    });
    connect(socket, &QWebSocket::disconnected, this, [this, generation] {
        if (generation != m_generation)
            return;
        OnDisconnected();
        emit disconnected();
    });
    connect(socket, &TzWrapWebSocket::aboutToCloseWrp, this,
            [this, generation](const QString &error, const QString &reason) {
                if (generation == m_generation)
                    OnAboutToCloseWrp(error, reason);
            });
    connect(socket, &TzWrapWebSocket::errorWrp, this, [this, generation](const QString &error, const QString &reason) {
        if (generation == m_generation)
            OnErrorWrp(error, reason);
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, generation](const QString &message) {
        if (generation == m_generation)
            OnTextMessageReceived(message);
    });
    connect(this, &TzWebsocketClient::stringMessage, socket, &QWebSocket::sendTextMessage);
    connect(this, &TzWebsocketClient::binaryMessage, socket, &QWebSocket::sendBinaryMessage);
    connect(this, &TzWebsocketClient::open, socket, QOverload<const QUrl &>::of(&QWebSocket::open));
}

void TzWebsocketClient::dropSocket()
{
    TzWrapWebSocket *socket = std::exchange(m_socket, nullptr);
    m_connected = false;
    // Both ways, and before the deletion is posted: the socket's thread may
    // delete it at once. The dropped socket neither sends what is meant for
    // the new one nor reports its own closing as a disconnect of the channel.
    QObject::disconnect(this, nullptr, socket, nullptr);
    QObject::disconnect(socket, nullptr, this, nullptr);
    emit deleteLaterWebsocket();
    // Deleted in its own thread, where it closes its connection; a deletion
    // still pending when the thread's loop ends runs as the thread finishes.
    socket->deleteLater();
}

void TzWebsocketClient::ReOpen()
{
    emit open(QUrl(m_url));
}

void TzWebsocketClient::OnConnected()
{
    qCDebug(lcTzChannel) << "[TzWebsocketClient] OnConnected()...";
    m_request.insert(TzKeyword::TextLimit, TextLimit);
    m_connected = true;
    m_awaitingOpeningAnswer = true;
    sendNow(BuildOpenRequest());
    // What was given while the channel was down follows the opening request.
    while (!m_held.isEmpty())
        sendNow(m_held.takeFirst());

    if (!m_keepAliveTimer) {
        m_keepAliveTimer = new QTimer(this);
        m_keepAliveTimer->setObjectName(QStringLiteral("keepAliveTimer"));
        connect(m_keepAliveTimer, &QTimer::timeout, this, &TzWebsocketClient::OnTimeOut);
    }
    m_keepAliveTimer->start(KeepAliveIntervalMs);
    emit reConnected();
}

void TzWebsocketClient::OnTimeOut()
{
    if (m_socket)
        emit stringMessage(QStringLiteral("{}"));
}

void TzWebsocketClient::OnDisconnected()
{
    qCDebug(lcTzChannel) << "[TzWebsocketClient] OnDisconnected...";
    m_connected = false;
    if (m_keepAliveTimer)
        m_keepAliveTimer->stop();
    bool ok = false;
    uint seconds = GetWebsocketReconnectTime().toUInt(&ok);
    if (!ok)
        seconds = 0;
    if (!m_reconnectTimer) {
        m_reconnectTimer = new QTimer(this);
        m_reconnectTimer->setObjectName(QStringLiteral("reconnectTimer"));
        m_reconnectTimer->setSingleShot(true);
        connect(m_reconnectTimer, &QTimer::timeout, this, &TzWebsocketClient::ReOpen);
    } else if (m_reconnectTimer->isActive()) {
        return;
    }
    m_reconnectTimer->start(int(qMin(seconds, uint(MaxReconnectDelaySeconds))) * 1000);
}

void TzWebsocketClient::OnAboutToCloseWrp(const QString &, const QString &) {}

void TzWebsocketClient::OnErrorWrp(const QString &socketError, const QString &webSocketcloseReason)
{
    // One blank between each text and its value.
    qCDebug(lcTzChannel).noquote().nospace() << "[TzWebsocketClient] OnErrorWrp socketError " << socketError
                                             << " webSocketcloseReason: " << webSocketcloseReason;
}

void TzWebsocketClient::SendChannelMessage(const QByteArray &data)
{
    // Held while the channel is (re)connecting and sent once it is open:
    // without this a command given meanwhile (a student muted, a red packet
    // announced) goes to a socket that is not open and is lost.
    if (m_connected) {
        sendNow(data);
        return;
    }
    m_held.append(data);
    qCDebug(lcTzChannel) << "[TzWebsocketClient] channel not open, holding message:" << data;
}

void TzWebsocketClient::dropHeld(const char *why)
{
    if (m_held.isEmpty())
        return;
    qCWarning(lcTzChannel) << "[TzWebsocketClient]" << why << "- dropping" << m_held.size() << "held messages";
    for (const QByteArray &data : qAsConst(m_held))
        qCDebug(lcTzChannel) << "[TzWebsocketClient] dropped held message:" << data;
    m_held.clear();
}

void TzWebsocketClient::sendNow(const QByteArray &data)
{
    qCDebug(lcTzChannel).noquote() << "[TzWebsocketClient] send message:" << data;
    emit binaryMessage(data);
}

// Incoming frames ---------------------------------------------------------

void TzWebsocketClient::OnTextMessageReceived(const QString &message)
{
    qCDebug(lcTzChannel).noquote() << "[TzWebsocketClient] OnTextMessageReceived received message:" << message;
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8());
    if (document.isArray())
        handleArray(document.array());
    else if (document.isObject())
        handleReply(document.object(), message);
    else
        qCWarning(lcTzChannel).noquote() << "[TzWebsocketClient] reveive a invalid message :" << message;
}

void TzWebsocketClient::handleArray(const QJsonArray &array)
{
    ++m_parseDepth;
    // The server answers the opening request before anything else on the
    // connection; a frame handled inside this one's signals comes after it.
    const bool openingAnswer = std::exchange(m_awaitingOpeningAnswer, false);
    Selection texts, signalMessages, goods, flowers, questions;
    // Resume positions move only on a number: without this a message without
    // one sends the next opening request back to the beginning, and the
    // server delivers the whole history again (every chat line twice).
    const auto resumeAfter = [](int &position, const QJsonValue &sequence) {
        if (sequence.isDouble())
            position = sequence.toInt();
    };
    for (int row = 0; row < array.size(); ++row) {
        const QJsonValue item = array.at(row);
        if (!item.isObject())
            continue;
        const QJsonObject object = item.toObject();
        qCDebug(lcTzChannel) << "[TzWebsocketClient] object:" << object;
        const QString kind = object.value(TzKey::MessageKind).toString();
        if (kind == TzKeyword::Text) {
            texts.append(row);
            resumeAfter(m_startTextId, object.value(TzKey::SeqText));
        } else if (kind == TzKeyword::Signal) {
            resumeAfter(m_startSignalId, object.value(TzKey::SeqSignal));
            const int code = object.value(TzKey::ContentType).toInt();
            switch (code) {
            case QuestionAnswered:
            case AnswersPublished:
            case QuestionPosted:
            case QuestionTakenBack:
                questions.append(row);
                break;
            case Flowers:
                flowers.append(row);
                break;
            default:
                if (!handleClientSignal(object, code))
                    signalMessages.append(row);
                break;
            }
        } else if (kind == TzKeyword::Good) {
            resumeAfter(m_startGoodId, object.value(TzKey::SeqGood));
            goods.append(row);
        }
    }

    if (!texts.isEmpty()) {
        const QJsonArray textMessages = texts.of(array);
        emit receiveTextMsg(textMessages);
        for (const QJsonValue &text : textMessages)
            queueLine(textRecord(text.toObject()));
    }
    if (!signalMessages.isEmpty())
        emit receiveSignalMsg(signalMessages.of(array));
    if (!goods.isEmpty())
        emit receiveGoodMsg(goods.of(array));
    if (!flowers.isEmpty())
        emitFlowers(flowers.of(array));
    if (!questions.isEmpty())
        emit receiveQuestionMsg(questions.of(array));
    // Once per ReLoad; a frame handled inside another one's signals does not count.
    if (m_parseDepth == 1 && !m_firstBatchHandled) {
        m_firstBatchHandled = true;
        emit firstReceive();
    }
    if (openingAnswer)
        emit openingAnswered();
    --m_parseDepth;
}

bool TzWebsocketClient::handleClientSignal(const QJsonObject &object, int code)
{
    switch (code) {
    case MessageDeleted:
        emit messageDeleted(object.value(TzKey::Content).toString().toInt());
        return true;
    case Announcement: {
        const int userType = TzGlobalValue::GetUserType();
        if (userType == 3 || userType == 2)
            emit receiveAnnounce(object.value(TzKey::Content).toString());
        return true;
    }
    case RedPacketSent:
        handleRedPacketSent(object);
        return true;
    case RedPacketStopped:
        m_redPacketId = -1;
        emit redPacketTopInfoChanged();
        emit redPacketInfoChanged();
        return true;
    case RedPacketShare:
        handleRedPacketShare(object);
        return true;
    default:
        return false;
    }
}

void TzWebsocketClient::handleRedPacketSent(const QJsonObject &object)
{
    const QJsonObject content = contentObject(object);
    m_redPacketId = intValue(content.value(QStringLiteral("redPacketId")));
    m_redPacketPoints = intValue(content.value(QStringLiteral("points")));
    m_redPacketCount = intValue(content.value(QStringLiteral("count")));
    m_redPacketSentTime = luSeconds(object.value(TzKey::LastUpdate).toString());
    m_topInfo = RedPacketTopInfo();
    emit redPacketTopInfoChanged();
    emit redPacketInfoChanged();
}

void TzWebsocketClient::handleRedPacketShare(const QJsonObject &object)
{
    const QJsonObject content = contentObject(object);
    if (intValue(content.value(QStringLiteral("redPacketId"))) != m_redPacketId)
        return;
    const int points = intValue(content.value(QStringLiteral("points")));
    m_topInfo.totalPoints += points;
    m_topInfo.receipts += 1;
    if (points > m_topInfo.topPoints) {
        m_topInfo.topPoints = points;
        m_topInfo.topUid = object.value(TzKey::UserFrom).toInt();
        m_topInfo.topSeconds = int(qint64(luSeconds(object.value(TzKey::LastUpdate).toString()))
                                   - qint64(m_redPacketSentTime));
        emit redPacketTopInfoChanged();
    }
    emit redPacketInfoChanged();
}

void TzWebsocketClient::emitFlowers(const QJsonArray &flowers)
{
    QList<QPair<QString, int>> list;
    for (const QJsonValue &item : flowers) {
        const QJsonObject object = item.toObject();
        const QJsonObject gift = contentObject(object);
        if (!gift.isEmpty()
            && gift.value(TzKeyword::Gift).toString().compare(TzKeyword::Flower, Qt::CaseInsensitive) == 0) {
            list.append({object.value(TzKey::UserFromName).toString(), intValue(gift.value(TzKeyword::Number))});
        }
    }
    emit receiveFlower(list);
}

void TzWebsocketClient::handleReply(const QJsonObject &object, const QString &message)
{
    qCWarning(lcTzChannel) << "[TzWebsocketClient] jsonObject:" << object;
    if (object.value(QStringLiteral("value")).toInt() > 0)
        return;
    qCWarning(lcTzChannel) << "[TzWebsocketClient] info:" << object.value(QStringLiteral("info")).toObject();
    TzWebsocketMode::instance()->InserResponseMessage(tr("operate error"), false);
    qCWarning(lcTzChannel).noquote() << "[TzWebsocketClient] send message is invalid! error Response:" << message;
}

MessageRecord TzWebsocketClient::textRecord(const QJsonObject &object)
{
    qCDebug(lcTzChannel) << "[TzWebsocketClient] receiveTextMsg:" << object;
    MessageRecord record;
    record.sequence = object.value(TzKey::SeqText).toInt();
    record.text = object.value(TzKey::Content).toString();
    record.deviceType = object.value(TzKey::DeviceType).toInt();
    const QJsonArray marks = object.value(TzKey::UserFromVip).toArray();
    for (const QJsonValue &mark : marks) {
        const QString word = mark.toString();
        record.red = record.red || word == QLatin1String("red");
        record.bubble = record.bubble || word == QLatin1String("bubble");
        record.grass = record.grass || word == QLatin1String("grass");
        record.assistant = record.assistant || word == QLatin1String("assistant");
        record.teacher = record.teacher || word == QLatin1String("teacher");
        record.admin = record.admin || word == QLatin1String("admin");
    }
    record.time = luSeconds(object.value(TzKey::LastUpdate).toString());
    // The signed-in user's id as the classroom gave it to the client; the
    // settings file is not read for every line.
    const int uid = object.value(TzKey::UserFrom).toInt();
    record.kind = uid == m_userIdFrom ? MessageRecord::Own : MessageRecord::Other;
    record.sender = UidToken(uid, UidToken::tokenFromHex(object.value(TzKey::UserFromFlag).toString()));
    record.picture = object.value(TzKey::UserFromThumb).toString();
    if (record.picture.isEmpty())
        record.picture = DefaultPicture;
    record.name = object.value(TzKey::UserFromName).toString();
    if (record.name.isEmpty())
        record.name = QStringLiteral("匿名");
    return record;
}

uint TzWebsocketClient::luSeconds(const QString &lu)
{
    if (lu != m_lastLu || lu.isEmpty()) {
        m_lastLu = lu;
        const QDateTime time = QDateTime::fromString(m_lastLu, TimeFormat);
        // A message without a readable time is taken as sent now. Without
        // this its time is an invalid date read as seconds: the chat shows a
        // time decades off, and a red-packet share counts its seconds from it.
        m_lastLuSeconds = uint(time.isValid() ? time.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch());
    }
    return m_lastLuSeconds;
}

// Chat batches ------------------------------------------------------------

void TzWebsocketClient::SendTextMsg(const MessageRecord &msgRec)
{
    queueLine(MessageRecord(msgRec));
}

void TzWebsocketClient::queueLine(MessageRecord &&line)
{
    if (!m_batchTimer) {
        m_batch.reserve(BatchSize);
        m_batchTimer = new QTimer(this);
        m_batchTimer->setObjectName(QStringLiteral("batchTimer"));
        m_batchTimer->setSingleShot(true);
        m_batchTimer->setInterval(BatchIntervalMs);
        connect(m_batchTimer, &QTimer::timeout, this, &TzWebsocketClient::SingalRcvTextMsg);
    }
    // Started by the first line of a batch and not restarted, so no line
    // waits longer than the interval.
    if (!m_batchTimer->isActive())
        m_batchTimer->start(BatchIntervalMs);
    m_batch.append(std::move(line));
    if (m_batch.size() >= BatchSize)
        SingalRcvTextMsg();
}

void TzWebsocketClient::SingalRcvTextMsg()
{
    // Taken out first: a receiver may queue the next line at once.
    const QVector<MessageRecord> batch = std::exchange(m_batch, QVector<MessageRecord>());
    m_batch.reserve(BatchSize);
    if (m_batchTimer)
        m_batchTimer->stop();
    emit rcvTextMsg(batch);
    qCDebug(lcTzChannel) << "[TzWebsocketClient][SingalRcvTextMsg] vectorMsg" << m_batch.capacity();
}
