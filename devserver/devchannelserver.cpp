/*
 * Runs a WebSocket server on the local host that carries messages between the clients of a plan.
 * onFrame sorts each frame into keep-alive, opening request or message. An opening request ties
 * the connection to a plan and gets that plan's stored messages back. A message is checked by
 * validate, rewritten by incoming, stored in the plan's history and sent to the plan's open
 * connections; the accept methods share these steps. Connection records outlive their sockets: a
 * null socket marks a closed one until clearRecords erases it.
 */
#include "devchannelserver.h"

#include "devdataset.h"
#include "devlogmask.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>

#include <utility>

namespace {

// Must agree with the kinds DevChannelHistory::append numbers: a kind added only here would be
// stored without a number and never replayed.
const QStringList MessageKinds = {QStringLiteral("text"), QStringLiteral("signal"), QStringLiteral("good")};

// Ids travel as numbers on the channel and as decimal text over HTTP.
int idValue(const QJsonValue &value)
{
    // Both 42 and "42" give 42. A missing value or text that is no number gives 0, the uid of the
    // server itself.
    return value.isString() ? value.toString().toInt() : value.toInt();
}

// QJsonDocument holds an array or an object, hence the two branches; any other value would come
// out as "{}".
QByteArray compact(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

struct Profile
{
    QString name;
    QString picture;
    QJsonArray marks;
};

// What the channel tells about a sender: the data set's teacher, students
// and visitors; nothing for the server itself (uid 0).
Profile profile(const DevDataSet &data, int uid)
{
    // The data set is searched by uid as text, in the order teacher, student, visitor, and the
    // first match wins. A uid found nowhere gets an empty profile, so its messages carry no name
    // or picture.
    const QString id = QString::number(uid);
    const QJsonObject teacher = data.teacher();
    if (teacher.value(QStringLiteral("uid")).toString() == id) {
        return {teacher.value(QStringLiteral("real_name")).toString(),
                data.absoluteUrl(teacher.value(QStringLiteral("medium")).toString()),
                QJsonArray{QStringLiteral("teacher")}};
    }
    const QJsonObject student = data.studentByUid(id);
    if (!student.isEmpty()) {
        return {student.value(QStringLiteral("name")).toString(),
                data.absoluteUrl(QStringLiteral("pictures/") + student.value(QStringLiteral("thumb")).toString()),
                QJsonArray()};
    }
    const QJsonObject visitor = data.visitorByUid(id);
    if (!visitor.isEmpty()) {
        return {visitor.value(QStringLiteral("realName")).toString(),
                data.absoluteUrl(visitor.value(QStringLiteral("thumbMed")).toString()), QJsonArray()};
    }
    return {};
}

// Returns the reason for a refusal, or an empty string when the message may pass.
QString validate(const QJsonObject &outgoing)
{
    // toInt() gives 0 for a number that is not whole, so a plan_id of 2.5 is refused along with 0
    // and negative ones. A plan_id sent as text fails isDouble().
    if (!outgoing.value(QStringLiteral("plan_id")).isDouble() || outgoing.value(QStringLiteral("plan_id")).toInt() < 1)
        return QStringLiteral("no \"plan_id\"");
    if (!MessageKinds.contains(outgoing.value(QStringLiteral("message_type")).toString()))
        return QStringLiteral("unknown \"message_type\"");
    if (!outgoing.value(QStringLiteral("type")).isDouble())
        return QStringLiteral("no \"type\"");
    // The content may be left out, and incoming then sends it as empty text; any other type than a
    // string is refused.
    const QJsonValue content = outgoing.value(QStringLiteral("content"));
    if (!content.isUndefined() && !content.isString())
        return QStringLiteral("\"content\" is no text");
    return QString();
}

} // namespace

DevChannelServer::DevChannelServer(DevDataSet &data, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_server(QStringLiteral("devserver"), QWebSocketServer::NonSecureMode)
{
    connect(&m_server, &QWebSocketServer::newConnection, this, &DevChannelServer::onNewConnection);
    // Asked during each handshake, before newConnection. The count includes the refused ones.
    connect(&m_server, &QWebSocketServer::originAuthenticationRequired, this,
            [this](QWebSocketCorsAuthenticator *authenticator) {
                ++m_handshakes;
                authenticator->setAllowed(m_handshake != Handshake::Refuse);
                if (m_handshake == Handshake::Refuse)
                    log(1, QStringLiteral("refused a connection"));
            });
}

DevChannelServer::~DevChannelServer()
{
    close();
}

bool DevChannelServer::listen(quint16 port, QString *error)
{
    if (m_server.listen(QHostAddress::LocalHost, port))
        return true;
    if (error)
        *error = QStringLiteral("cannot listen for the message channel on port %1: %2")
                     .arg(port)
                     .arg(m_server.errorString());
    return false;
}

void DevChannelServer::close()
{
    // Stops new connections first, then ends the open ones.
    m_server.close();
    for (Connection &connection : m_connections) {
        // The record of a connection that closed earlier has no socket left to end.
        if (!connection.socket)
            continue;
        // Closing down tells nobody: no offline messages to the rest.
        connection.socket->disconnect(this);
        // The sockets are deleted at once rather than with deleteLater(), which would need an
        // event loop still running. The records stay, so the received frames can still be read.
        connection.socket->abort();
        delete connection.socket;
        connection.socket = nullptr;
    }
}

void DevChannelServer::setHandshake(Handshake mode)
{
    m_handshake = mode;
    // Hold leaves new connections waiting without an answer, while Refuse lets the handshake go
    // ahead and denies it. Leaving Hold for either other mode resumes accepting.
    if (mode == Handshake::Hold)
        m_server.pauseAccepting();
    else
        m_server.resumeAccepting();
}

void DevChannelServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied until it
    // returns null.
    while (QWebSocket *socket = m_server.nextPendingConnection()) {
        // Ids only count up, so a closed connection's record is never taken over by a new one. The
        // slots below capture the id, not the socket, and find the record through it.
        const int id = m_nextId++;
        m_connections[id].socket = socket;
        log(1, QStringLiteral("connection %1 from %2").arg(id).arg(socket->requestUrl().toString()));
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, id](const QByteArray &data) { onFrame(id, data, true); });
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, id](const QString &text) { onFrame(id, text.toUtf8(), false); });
        connect(socket, &QWebSocket::disconnected, this, [this, id] { onClosed(id); });
    }
}

void DevChannelServer::onFrame(int id, const QByteArray &data, bool binary)
{
    // Recorded before anything is judged, so malformed frames and keep-alives can be inspected
    // too.
    m_connections[id].frames.append({binary, data});
    log(2, QStringLiteral("connection %1 sent %2 %3").arg(id).arg(binary ? "binary" : "text", QString::fromUtf8(data)));
    emit frameReceived(id);
    // The keep-alive needs no answer; an answer without "value" would read as an error.
    if (!binary && data == "{}")
        return;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    // Broken JSON is answered with the parser's message; valid JSON of another shape, such as an
    // array, has no parse error and gets the fixed text.
    if (!document.isObject()) {
        reply(id,
              parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                           : QStringLiteral("not a JSON object"));
        return;
    }
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("MessageType")).toString() == QLatin1String("get")) {
        onOpeningRequest(id, object);
        return;
    }
    QString error;
    // An accepted message has its fields filled in by incoming and is never empty, so an empty
    // result means refused. The sender gets no separate confirmation: it sees its message come
    // back if it has opened that plan.
    if (acceptMessage(object, 0, &error).isEmpty())
        reply(id, error);
}

void DevChannelServer::onOpeningRequest(int id, const QJsonObject &request)
{
    Connection &connection = m_connections[id];
    // From here on send() counts this connection among the plan's listeners. A later opening
    // request on the same connection moves it to the other plan.
    connection.planId = request.value(QStringLiteral("PlanId")).toInt();
    connection.uid = idValue(request.value(QStringLiteral("UserIdFrom")));
    connection.flag = request.value(QStringLiteral("UserFlagFrom")).toString();
    // value() gives an empty history for a plan without messages and does not create an entry.
    const QJsonArray replay = m_histories.value(connection.planId)
                                  .replay(request.value(QStringLiteral("StartTextId")).toInt(),
                                          request.value(QStringLiteral("TextLimit")).toInt(),
                                          request.value(QStringLiteral("StartSignalId")).toInt(),
                                          request.value(QStringLiteral("StartGoodId")).toInt());
    log(1,
        QStringLiteral("connection %1: user %2 opens plan %3, %4 messages replayed")
            .arg(id)
            .arg(connection.uid)
            .arg(connection.planId)
            .arg(replay.size()));
    // Always one array, empty or not: the client counts it as its first batch.
    connection.socket->sendTextMessage(QString::fromUtf8(compact(replay)));
    // The replay goes out before the presence signal, so the client gets the past first and its
    // own "online" afterwards as a live message, not twice. It is sent straight to the socket and
    // is not delayed by holdBroadcasts.
    emit planOpened(connection.planId);
    // The record is read anew, since a slot on planOpened may have changed the connections.
    announce(m_connections.value(id), QStringLiteral("online"));
}

void DevChannelServer::onClosed(int id)
{
    const auto it = m_connections.find(id);
    // A null socket means the closing was already handled, so "offline" is announced once at most.
    if (it == m_connections.end() || !it->socket)
        return;
    // This runs inside the socket's own signal, so the socket may only be deleted later. Clearing
    // the pointer before announce() keeps the "offline" message from being sent to the closed
    // connection.
    it->socket->deleteLater();
    it->socket = nullptr;
    log(1, QStringLiteral("connection %1 closed").arg(id));
    announce(it.value(), QStringLiteral("offline"));
    emit connectionClosed(id);
}

void DevChannelServer::announce(const Connection &connection, const QString &presence)
{
    // A connection that has not opened a plan has nobody to tell.
    if (!m_announcePresence || connection.planId < 1)
        return;
    // Presence takes the normal message path, so it is numbered, stored and replayed to those who
    // open the plan later.
    acceptMessage(QJsonObject{{QStringLiteral("plan_id"), connection.planId},
                              {QStringLiteral("user_from_id"), connection.uid},
                              {QStringLiteral("user_from_token"), connection.flag},
                              {QStringLiteral("message_type"), QStringLiteral("signal")},
                              {QStringLiteral("type"), 1006},
                              {QStringLiteral("content"), presence}});
}

void DevChannelServer::reply(int id, const QString &error)
{
    log(1, QStringLiteral("connection %1: refused a message: %2").arg(id).arg(error));
    // The lookup copies the record and gives none for an unknown id, so replying to a closed
    // connection only leaves the log line.
    QWebSocket *socket = m_connections.value(id).socket;
    if (socket) {
        socket->sendTextMessage(QString::fromUtf8(compact(QJsonObject{
            {QStringLiteral("value"), 0}, {QStringLiteral("info"), QJsonObject{{QStringLiteral("error"), error}}}})));
    }
}

// Turns the long field names a client sends into the short ones it receives, and adds the sender's
// profile, the device type and the server's time. The number within the kind is still missing
// here; DevChannelHistory::append adds it.
QJsonObject DevChannelServer::incoming(const QJsonObject &outgoing, int deviceType) const
{
    const int uid = idValue(outgoing.value(QStringLiteral("user_from_id")));
    const Profile sender = profile(m_data, uid);
    QJsonObject message{
        {QStringLiteral("mt"), outgoing.value(QStringLiteral("message_type"))},
        {QStringLiteral("ct"), outgoing.value(QStringLiteral("type")).toInt()},
        {QStringLiteral("c"), outgoing.value(QStringLiteral("content")).toString()},
        {QStringLiteral("uf"), uid},
        {QStringLiteral("uff"), outgoing.value(QStringLiteral("user_from_token")).toString().left(5)},
        {QStringLiteral("pid"), outgoing.value(QStringLiteral("plan_id")).toInt()},
        {QStringLiteral("uf_n"), sender.name},
        {QStringLiteral("uf_t"), sender.picture},
        {QStringLiteral("uf_vip"), sender.marks},
        {QStringLiteral("dt"), deviceType},
        {QStringLiteral("lu"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
    };
    // The addressee fields are present only when the sender gave them; acceptMessage relies on
    // this to tell a message to one user from one to all. Both kinds are sent to the whole plan.
    if (outgoing.contains(QStringLiteral("user_to_id")))
        message.insert(QStringLiteral("ut"), idValue(outgoing.value(QStringLiteral("user_to_id"))));
    if (outgoing.contains(QStringLiteral("user_to_token")))
        message.insert(QStringLiteral("uft"), outgoing.value(QStringLiteral("user_to_token")).toString());
    return message;
}

// Returns the message as stored and sent, or an empty object with the reason in `error` when it is
// refused. A refusal leaves no trace in the history.
QJsonObject DevChannelServer::acceptMessage(const QJsonObject &outgoing, int deviceType, QString *error)
{
    const QString problem = validate(outgoing);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return QJsonObject();
    }
    const int planId = outgoing.value(QStringLiteral("plan_id")).toInt();
    // Stored before it is sent, so a client opening the plan from a slot or later finds it in the
    // replay. After two texts, the next one is stored and sent with "st" 3.
    const QJsonObject message = m_histories[planId].append(incoming(outgoing, deviceType));
    // A message to one user names it: who was given the floor, who was muted.
    const QString addressee = message.contains(QStringLiteral("ut"))
        ? QStringLiteral(" to %1").arg(message.value(QStringLiteral("ut")).toInt())
        : QString();
    // One arg() call: a content holding "%2" or the like stays as it is.
    log(1,
        QStringLiteral("plan %1: %2 %3 \"%4\" from %5%6")
            .arg(QString::number(planId), message.value(QStringLiteral("mt")).toString(),
                 QString::number(message.value(QStringLiteral("ct")).toInt()),
                 message.value(QStringLiteral("c")).toString().left(60),
                 QString::number(message.value(QStringLiteral("uf")).toInt()), addressee));
    // A single message still travels as an array of one, the same shape as a replay or a batch.
    send(planId, compact(QJsonArray{message}));
    emit messageAccepted(planId, message);
    return message;
}

QJsonArray DevChannelServer::acceptMessages(int planId, const QList<QJsonObject> &outgoing, int deviceType)
{
    QJsonArray messages;
    for (const QJsonObject &one : outgoing) {
        // Messages that are invalid or belong to another plan are dropped without an error, so the
        // returned array can be shorter than the input.
        if (validate(one).isEmpty() && one.value(QStringLiteral("plan_id")).toInt() == planId)
            messages.append(m_histories[planId].append(incoming(one, deviceType)));
    }
    // The whole batch goes out as one frame, and the signals follow only after that, one for each
    // message.
    send(planId, compact(messages));
    for (const QJsonValue &message : qAsConst(messages))
        emit messageAccepted(planId, message.toObject());
    return messages;
}

// Rewrites a command into the form a client sends on the socket, always as a signal, and passes it
// through acceptMessage.
void DevChannelServer::acceptCommand(const QJsonObject &command)
{
    QJsonObject outgoing{
        {QStringLiteral("plan_id"), command.value(QStringLiteral("plan_id")).toInt()},
        {QStringLiteral("user_from_id"), idValue(command.value(QStringLiteral("user_from_id")))},
        {QStringLiteral("user_from_token"), command.value(QStringLiteral("userToken")).toString()},
        {QStringLiteral("message_type"), QStringLiteral("signal")},
        {QStringLiteral("type"), command.value(QStringLiteral("type")).toInt()},
        {QStringLiteral("content"), command.value(QStringLiteral("content")).toString()},
    };
    // Copied only when given, because incoming tests for their presence.
    for (const char *key : {"user_to_id", "user_to_token"}) {
        if (command.contains(QLatin1String(key)))
            outgoing.insert(QLatin1String(key), command.value(QLatin1String(key)));
    }
    acceptMessage(outgoing);

    const int type = outgoing.value(QStringLiteral("type")).toInt();
    const QString content = outgoing.value(QStringLiteral("content")).toString();
    QString state;
    // Two commands change the class state: 1009 with "start" and 1100 with "close". Each is
    // followed by a second signal, 1008, with the same word; 1009 with other content has no such
    // effect.
    if (type == 1009 && content == QLatin1String("start"))
        state = QStringLiteral("start");
    else if (type == 1100 && content == QLatin1String("close"))
        state = QStringLiteral("close");
    // The state signal comes after the command that caused it and takes a later "ss". It reuses
    // the command's plan_id, so when that was refused, this one is refused too.
    if (state.isEmpty())
        return;
    // The class state comes from the server itself, not from the teacher.
    acceptMessage(QJsonObject{{QStringLiteral("plan_id"), outgoing.value(QStringLiteral("plan_id"))},
                              {QStringLiteral("user_from_id"), 0},
                              {QStringLiteral("user_from_token"), QString()},
                              {QStringLiteral("message_type"), QStringLiteral("signal")},
                              {QStringLiteral("type"), 1008},
                              {QStringLiteral("content"), state}});
}

// Delays only the sending: while held, messages are still numbered, stored and reported through
// messageAccepted.
void DevChannelServer::holdBroadcasts(bool hold)
{
    m_holdBroadcasts = hold;
    if (hold)
        return;
    // The flag is already down here, otherwise send() would queue each frame again. The list is
    // emptied before the first frame goes out, and the frames keep their order.
    const QList<QPair<int, QByteArray>> held = std::exchange(m_heldBroadcasts, {});
    for (const auto &frame : held)
        send(frame.first, frame.second);
}

void DevChannelServer::send(int planId, const QByteArray &frame)
{
    if (m_holdBroadcasts) {
        m_heldBroadcasts.append({planId, frame});
        return;
    }
    const QString text = QString::fromUtf8(frame);
    // Listeners are chosen when the frame really leaves. One who opened the plan during a hold
    // gets the held frames as well, even those whose messages were in its replay.
    for (const Connection &connection : qAsConst(m_connections)) {
        if (connection.socket && connection.planId == planId)
            connection.socket->sendTextMessage(text);
    }
}

// Sends the text as it is, without validation, number or history entry, so it is never replayed. A
// hold delays it like other frames.
void DevChannelServer::pushFrame(int planId, const QByteArray &text)
{
    send(planId, text);
}

const DevChannelHistory &DevChannelServer::history(int planId) const
{
    // Does not create an entry for an unknown plan. A reference taken before the plan's first
    // message is to the shared empty history and will not show later messages.
    const auto it = m_histories.constFind(planId);
    return it == m_histories.constEnd() ? m_noHistory : it.value();
}

QList<int> DevChannelServer::connectionIds(int planId) const
{
    QList<int> ids;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        // -1 stands for all plans. Closed connections are left out although their records remain.
        if (it->socket && (planId == -1 || it->planId == planId))
            ids.append(it.key());
    }
    return ids;
}

QList<QByteArray> DevChannelServer::openingRequests(int planId) const
{
    QList<QByteArray> requests;
    // Closed connections count too, until clearRecords. A frame that does not parse gives an empty
    // object and is passed over.
    for (const Connection &connection : m_connections) {
        for (const Frame &frame : connection.frames) {
            const QJsonObject object = QJsonDocument::fromJson(frame.data).object();
            if (object.value(QStringLiteral("MessageType")).toString() == QLatin1String("get")
                && object.value(QStringLiteral("PlanId")).toInt() == planId)
                requests.append(frame.data);
        }
    }
    return requests;
}

void DevChannelServer::dropConnection(int connectionId)
{
    if (QWebSocket *socket = m_connections.value(connectionId).socket) {
        log(1, QStringLiteral("dropping connection %1").arg(connectionId));
        // The slots stay connected here, unlike in close(), so the drop runs through onClosed and
        // the others are told "offline".
        socket->abort();
    }
}

void DevChannelServer::dropConnections(int planId)
{
    // Loops over a finished list of ids, so records may change while connections drop.
    for (int id : connectionIds(planId))
        dropConnection(id);
}

void DevChannelServer::clearRecords()
{
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        it->frames.clear();
        // Open connections keep their record, and with it their plan and user; closed ones are
        // erased. erase() returns the next position, so the loop does not step on by itself.
        it = it->socket ? std::next(it) : m_connections.erase(it);
    }
}

void DevChannelServer::log(int level, const QString &line) const
{
    // Level 1 is for events and level 2 adds each received frame. Every line passes through
    // DevLogMask::masked before it is printed.
    if (m_verbosity >= level)
        qInfo().noquote() << "[devserver] channel:" << DevLogMask::masked(line);
}
