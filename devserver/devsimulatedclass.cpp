/*
 * Plays the students of a class by planning small actions on an agenda and running them from one
 * timer. start() plans each arrival, goOnline() plans the first act(), and act() plans the next
 * one for as long as the student stays. Messages from others come in through onMessage(), which
 * passes them to reactToTeacher(), answerChat() or reactToClass(); these change flags and plan
 * replies with after(). Whatever the students say leaves through send(). All draws share one
 * generator, so adding, removing or reordering a draw changes everything that follows for the same
 * seed.
 */
#include "devsimulatedclass.h"

#include "devchannelserver.h"
#include "devdataset.h"
#include "devquizanswers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Chosen by index, so adding or reordering entries changes what a given seed says.
const QStringList ChatPhrases = {
    QStringLiteral("老师好！"),   QStringLiteral("这道题我会了"), QStringLiteral("老师，能再讲一遍吗？"),
    QStringLiteral("明白了"),     QStringLiteral("我有一个问题"), QStringLiteral("声音有点小"),
    QStringLiteral("画面很清楚"), QStringLiteral("好的"),         QStringLiteral("答案是 12 吗？"),
    QStringLiteral("哈哈"),
};

// What a student answers when the teacher talks to the class in the chat.
const QStringList ChatAnswers = {
    QStringLiteral("收到，老师！"),
    QStringLiteral("老师说得对"),
    QStringLiteral("我听明白了"),
    QStringLiteral("没问题，老师"),
};

// The "c" member is a string that itself holds JSON. Text that is not a JSON object gives an empty
// object, whose members then read as 0 or "".
QJsonObject contentObject(const QJsonObject &message)
{
    return QJsonDocument::fromJson(message.value(QStringLiteral("c")).toString().toUtf8()).object();
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

DevSimulatedClass::DevSimulatedClass(DevChannelServer &channel, DevDataSet &data, int planId, quint32 seed,
                                     double timeScale, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_data(data)
    , m_planId(planId)
    , m_timeScale(timeScale > 0 ? timeScale : 1.0)
    , m_random(seed)
{
    // The student list is built only here and never resized afterwards, which lets planned actions
    // hold a student's index for as long as they wait. Each student costs one draw for the device
    // type, so the size of the class also shifts the later draws.
    const QJsonObject lesson = data.lessonByPlanId(planId);
    const QJsonArray students =
        data.classById(lesson.value(QStringLiteral("class_id")).toInt()).value(QStringLiteral("students")).toArray();
    for (const QJsonValue &item : students) {
        const QJsonObject object = item.toObject();
        Student student;
        student.uid = object.value(QStringLiteral("uid")).toString().toInt();
        student.token = object.value(QStringLiteral("token")).toString();
        student.deviceType = between(1, 3);
        m_students.append(student);
    }
    // The timer fires once per arming; armTimer() sets it again for whatever is then first on the
    // agenda.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DevSimulatedClass::runDue);
    connect(&m_channel, &DevChannelServer::messageAccepted, this, &DevSimulatedClass::onMessage);
}

void DevSimulatedClass::start()
{
    // The clock has to run before after() reads it, and the rules from the history have to be in
    // place before the first student acts.
    m_clock.start();
    followHistory();
    for (int i = 0; i < m_students.size(); ++i)
        after(between(300, 4000), [this, i] { goOnline(i); });
}

// Agenda ------------------------------------------------------------------

void DevSimulatedClass::after(int delayMs, std::function<void()> action)
{
    // Events follow from events in simulated time, whatever the real clock
    // says; only reactions to the teacher start from now.
    const qint64 base = m_inEvent ? m_now : qMax(m_now, clockNow());
    // An event planned for 5000 may really run at 5040. A delay of 300 asked for inside it still
    // lands on 5300, so a late timer does not shift what follows.
    m_agenda.insert(base + delayMs, std::move(action));
    // Inside an event runDue() is still looping and arms the timer itself when it is done.
    if (!m_inEvent)
        armTimer();
}

// Real milliseconds divided by the scale: at 0.01, 10 real ms are 1000 simulated ones. The
// constructor replaces a scale of zero or less by 1.0, so the division is defined.
qint64 DevSimulatedClass::clockNow() const
{
    return qint64(m_clock.elapsed() / m_timeScale);
}

void DevSimulatedClass::runDue()
{
    // The clock is read again on each round, so events that fall due during the loop, new ones
    // included, run in the same call. QMultiMap puts the latest insertion first among equal keys,
    // hence the step back from upperBound() to reach the oldest.
    while (!m_agenda.isEmpty() && m_agenda.firstKey() <= clockNow()) {
        // Equal times run in the order they were planned.
        auto first = std::prev(m_agenda.upperBound(m_agenda.firstKey()));
        // Simulated time becomes the planned time of the event, not the time at which it really
        // runs; after() counts from it.
        m_now = first.key();
        // The action is copied and its entry erased before the call, because the action may itself
        // insert into the agenda.
        const std::function<void()> action = first.value();
        m_agenda.erase(first);
        m_inEvent = true;
        action();
        m_inEvent = false;
    }
    armTimer();
}

void DevSimulatedClass::armTimer()
{
    if (m_agenda.isEmpty()) {
        m_timer.stop();
        return;
    }
    // An overdue event gives a negative wait, which becomes 0 so that the timer fires as soon as
    // it can.
    const qint64 wait = qMax<qint64>(0, m_agenda.firstKey() - clockNow());
    // Back to real time: a wait of 5000 at scale 0.01 is 50 ms. The cap of one hour keeps the
    // value within int. Waking early, through the cap or through rounding down, does no harm:
    // runDue() finds nothing due and arms the timer again.
    m_timer.start(int(qMin<qint64>(wait * m_timeScale, 60 * 60 * 1000)));
}

int DevSimulatedClass::between(int low, int high)
{
    // bounded() excludes its upper end, so 1 is added: between(1, 3) can give 1, 2 or 3.
    return int(m_random.bounded(low, high + 1));
}

bool DevSimulatedClass::chance(int percent)
{
    // Of the values 1 to 100, chance(85) accepts 1 to 85.
    return between(1, 100) <= percent;
}

// What the students do ----------------------------------------------------

void DevSimulatedClass::send(Student &student, const QString &kind, int type, const QString &content)
{
    // The result of the call is not looked at. Callers that change a student's flags do so before
    // sending, so the flags already hold the new state when the message goes out.
    m_channel.acceptMessage(QJsonObject{{QStringLiteral("plan_id"), m_planId},
                                        {QStringLiteral("user_from_id"), student.uid},
                                        {QStringLiteral("user_from_token"), student.token},
                                        {QStringLiteral("message_type"), kind},
                                        {QStringLiteral("type"), type},
                                        {QStringLiteral("content"), content}},
                            student.deviceType);
}

void DevSimulatedClass::goOnline(int index)
{
    Student &student = m_students[index];
    // A planned arrival can find the class over or the student already there; it then neither
    // announces the student twice nor plans another turn.
    if (m_classOver || student.online)
        return;
    student.online = true;
    send(student, QStringLiteral("signal"), 1006, QStringLiteral("online"));
    after(between(2000, 8000), [this, index] { act(index); });
}

// One turn of a student. A turn that finds the student gone or the class over plans no successor,
// and goOnline() has to start the turns again.
void DevSimulatedClass::act(int index)
{
    Student &student = m_students[index];
    if (!student.online || m_classOver)
        return;
    // Out of 100 rolls, 0 to 34 chat, 35 to 54 raise a hand, 55 to 58 leave for a while, and the
    // other 41 do nothing this turn.
    const int roll = between(0, 99);
    if (roll < 35) {
        // Drawn before asking whether the student may chat, so this turn uses up the same draws
        // whatever the teacher has forbidden. The wait in the next branch is drawn early to the
        // same effect.
        const QString phrase = ChatPhrases.at(between(0, ChatPhrases.size() - 1));
        if (m_chatMode == ChatMode::Free && !student.chatForbidden)
            send(student, QStringLiteral("text"), 1, phrase);
    } else if (roll < 55) {
        const int wait = between(6000, 15000);
        if (!student.handUp && !student.speaking && !m_handsForbidden) {
            student.handUp = true;
            send(student, QStringLiteral("signal"), 1002, QStringLiteral("ask"));
            // The hand goes down again after 6 to 15 seconds, unless the floor was given or the
            // hands were cleared meanwhile; hence the second look at the flags.
            after(wait, [this, index] {
                Student &s = m_students[index];
                if (s.online && s.handUp && !s.speaking) {
                    s.handUp = false;
                    send(s, QStringLiteral("signal"), 1002, QStringLiteral("cancel"));
                }
            });
        }
    } else if (roll < 59) {
        // Returns without planning a turn, since goOnline() plans one when the student is back in
        // 4 to 10 seconds.
        leave(index);
        after(between(4000, 10000), [this, index] { goOnline(index); });
        return;
    }
    after(between(3000, 12000), [this, index] { act(index); });
}

void DevSimulatedClass::leave(int index)
{
    // Clearing all three flags also disarms actions still waiting that test them, such as lowering
    // a hand or giving back the floor.
    Student &student = m_students[index];
    student.online = false;
    student.handUp = false;
    student.speaking = false;
    send(student, QStringLiteral("signal"), 1006, QStringLiteral("offline"));
}

// The class is over: everybody leaves, one after the other.
void DevSimulatedClass::endOfClass()
{
    // Set before anything is planned, so arrivals and turns already on the agenda do nothing when
    // they fall due. leave() does not test it and can still send "offline".
    m_classOver = true;
    for (int i = 0; i < m_students.size(); ++i) {
        m_students[i].handUp = false;
        m_students[i].speaking = false;
        after(between(300, 2000), [this, i] {
            if (m_students.at(i).online)
                leave(i);
        });
    }
}

int DevSimulatedClass::handsUp() const
{
    return int(
        std::count_if(m_students.cbegin(), m_students.cend(), [](const Student &s) { return s.online && s.handUp; }));
}

int DevSimulatedClass::speaking() const
{
    return int(
        std::count_if(m_students.cbegin(), m_students.cend(), [](const Student &s) { return s.online && s.speaking; }));
}

// The answer -1 means "not one of the simulated students"; onMessage() and followHistory() use it
// for senders as well as addressees.
int DevSimulatedClass::studentIndex(int uid) const
{
    for (int i = 0; i < m_students.size(); ++i) {
        if (m_students.at(i).uid == uid)
            return i;
    }
    return -1;
}

void DevSimulatedClass::onMessage(int planId, const QJsonObject &message)
{
    // Messages of other plans are skipped, and so are those sent by the simulated students:
    // otherwise a student's chat line would call for an answer, and that answer for another.
    if (planId != m_planId || studentIndex(message.value(QStringLiteral("uf")).toInt()) >= 0)
        return;
    const int code = message.value(QStringLiteral("ct")).toInt();
    // A message without "ut", or with one that names nobody here, gives -1 and is treated as said
    // to the whole class.
    const int addressee = message.contains(QStringLiteral("ut"))
        ? studentIndex(message.value(QStringLiteral("ut")).toInt())
        : -1;
    // The order matters: a message to one student goes to that student even if it is text. Text to
    // the class gets a chat answer only from a sender above 0; the rest goes on as a command.
    if (addressee >= 0)
        reactToTeacher(addressee, code, message.value(QStringLiteral("c")).toString());
    else if (message.value(QStringLiteral("mt")).toString() == QLatin1String("text")
             && message.value(QStringLiteral("uf")).toInt() > 0)
        answerChat();
    else
        reactToClass(code, message);
}

// The teacher talked to the class: one student answers, as the chat mode
// allows (answers are what the "reply" mode is for).
void DevSimulatedClass::answerChat()
{
    // Both this mode and the free one let an answer through; only "notalk" stops it. The mode is
    // tested again when the answer is due, since it can change within those 1 to 3 seconds.
    if (m_classOver || m_chatMode == ChatMode::None)
        return;
    // Who answers is drawn when the answer is due: a student who left in
    // between leaves it to another.
    after(between(1000, 3000), [this] {
        if (m_classOver || m_chatMode == ChatMode::None)
            return;
        QVector<int> able;
        for (int i = 0; i < m_students.size(); ++i) {
            if (m_students.at(i).online && !m_students.at(i).chatForbidden)
                able.append(i);
        }
        if (able.isEmpty())
            return;
        // The draw picks a place in the list of those able, not a student number: with students 0,
        // 2 and 5 able, a draw of 1 means student 2.
        const int index = able.at(between(0, able.size() - 1));
        send(m_students[index], QStringLiteral("text"), 1, ChatAnswers.at(between(0, ChatAnswers.size() - 1)));
    });
}

// Used for live commands and for replaying the history, so it only sets flags: it sends nothing,
// plans nothing and draws nothing.
bool DevSimulatedClass::followRule(int code, const QString &content)
{
    switch (code) {
    case 1010: // chat mode
        // Content other than the two named modes opens the chat to everybody.
        m_chatMode = content == QLatin1String("notalk") ? ChatMode::None
            : content == QLatin1String("reply")         ? ChatMode::RepliesOnly
                                                        : ChatMode::Free;
        return true;
    case 1004: // hands forbidden or allowed for the whole class
        if (content == QLatin1String("disable_all")) {
            m_handsForbidden = true;
            // Hands drop without a "cancel" message from the students.
            for (Student &student : m_students)
                student.handUp = false;
        } else if (content == QLatin1String("enable_all")) {
            m_handsForbidden = false;
        }
        // The code counts as handled even if its content is neither of the two, so reactToClass()
        // does not look at it further.
        return true;
    default:
        return false;
    }
}

// The teacher may have set the class's rules before anybody played the
// students (over HTTP, before the channel opened): they hold from the start.
void DevSimulatedClass::followHistory()
{
    // Replayed in the order the history gives them, so a later rule overrides an earlier one.
    for (const QJsonObject &message : m_channel.history(m_planId).messages()) {
        if (message.value(QStringLiteral("mt")).toString() != QLatin1String("signal")
            || studentIndex(message.value(QStringLiteral("uf")).toInt()) >= 0)
            continue;
        const int code = message.value(QStringLiteral("ct")).toInt();
        const QString content = message.value(QStringLiteral("c")).toString();
        const int addressee = message.contains(QStringLiteral("ut"))
            ? studentIndex(message.value(QStringLiteral("ut")).toInt())
            : -1;
        // Of the messages to a single student only the chat permission is taken over. Giving the
        // floor has the same code as the rule on hands, but with an addressee it is passed over
        // here.
        if (addressee >= 0 && code == 1014)
            m_students[addressee].chatForbidden = content == QLatin1String("forbid");
        else if (addressee < 0)
            followRule(code, content);
    }
}

void DevSimulatedClass::reactToTeacher(int index, int code, const QString &content)
{
    Student &student = m_students[index];
    // An absent student misses the command altogether; nothing is kept for the return.
    if (!student.online || m_classOver)
        return;
    switch (code) {
    case 1004: // the floor
        if (content == QLatin1String("asking") || content == QLatin1String("agree")) {
            // The floor is taken at once. The spoken answer comes after 0.8 to 2.5 seconds and the
            // student gives the floor back after 6 to 12. Both steps look at "speaking" again, so
            // a "stop" in between cancels them, and leave() does too, as it clears the flag.
            student.speaking = true;
            student.handUp = false;
            after(between(800, 2500), [this, index] {
                if (m_chatMode != ChatMode::None && m_students.at(index).speaking)
                    send(m_students[index], QStringLiteral("text"), 1, QStringLiteral("老师，我来回答：答案是 B。"));
            });
            after(between(6000, 12000), [this, index] {
                Student &s = m_students[index];
                if (s.online && s.speaking) {
                    s.speaking = false;
                    send(s, QStringLiteral("signal"), 1002, QStringLiteral("cancel"));
                }
            });
        } else if (content == QLatin1String("stop")) {
            student.speaking = false;
        }
        break;
    case 1014: // chat permission
        student.chatForbidden = content == QLatin1String("forbid");
        break;
    case 6: // roll call: acknowledged, then done
        // The second signal is planned from inside the first, so it follows 1 to 3 seconds after
        // that one's planned time and cannot overtake it.
        after(between(500, 2000), [this, index] {
            send(m_students[index], QStringLiteral("signal"), 6, QString());
            after(between(1000, 3000),
                  [this, index] { send(m_students[index], QStringLiteral("signal"), 7, QString()); });
        });
        break;
    case 700: { // microphone test
        // The outcome is drawn when the command arrives and carried along, not drawn when the
        // reply is due.
        const bool passed = chance(85);
        after(between(1000, 3000), [this, index, passed] {
            send(m_students[index], QStringLiteral("signal"), 1012,
                 passed ? QStringLiteral("succeed") : QStringLiteral("fail"));
        });
        break;
    }
    case 100: // praise
        // The chance is drawn before the chat mode is tested, so the mode does not change how many
        // draws are used.
        if (chance(50) && m_chatMode != ChatMode::None)
            after(between(500, 2000),
                  [this, index] { send(m_students[index], QStringLiteral("text"), 1, QStringLiteral("谢谢老师！")); });
        break;
    default:
        break;
    }
}

void DevSimulatedClass::reactToClass(int code, const QJsonObject &message)
{
    const QString content = message.value(QStringLiteral("c")).toString();
    // Rules for the whole class come first and end here; the codes below are the ones that call
    // for action.
    if (followRule(code, content))
        return;
    switch (code) {
    case 1104: // end all speaking
        for (Student &student : m_students)
            student.speaking = false;
        break;
    case 1009: // the class starts (again): who left comes back
        // A "start" while the class is running is ignored; only after an end does it bring the
        // students back.
        if (content == QLatin1String("start") && m_classOver) {
            m_classOver = false;
            for (int i = 0; i < m_students.size(); ++i)
                after(between(300, 4000), [this, i] { goOnline(i); });
        }
        break;
    case 1100:
        if (content == QLatin1String("close"))
            endOfClass();
        break;
    case 1500: { // a red packet: most grab a share, the server decides who gets one
        const int redPacketId = contentObject(message).value(QStringLiteral("redPacketId")).toInt();
        for (int i = 0; i < m_students.size(); ++i) {
            // An absent student costs no draw, because the chance is asked only of those online.
            // The same holds for the buzzer and the questions below.
            if (!m_students.at(i).online || !chance(80))
                continue;
            after(between(300, 3000), [this, i, redPacketId] {
                Student &s = m_students[i];
                if (!s.online)
                    return;
                // The share is asked for when the grab is due, so the drawn delays decide the
                // order. Only a share above 0 is announced.
                const int points = m_data.grabRedPacketShare(redPacketId, QString::number(s.uid));
                if (points > 0) {
                    send(s, QStringLiteral("signal"), 1502,
                         compact({{QStringLiteral("redPacketId"), redPacketId}, {QStringLiteral("points"), points}}));
                }
            });
        }
        break;
    }
    case 1800: // the buzzer
        // Content other than "start" closes the buzzer. Buzzes already planned test the flag when
        // due and stay silent after that.
        m_buzzerOpen = content == QLatin1String("start");
        if (!m_buzzerOpen)
            break;
        for (int i = 0; i < m_students.size(); ++i) {
            if (m_students.at(i).online && chance(75)) {
                after(between(300, 2500), [this, i] {
                    if (m_buzzerOpen && m_students.at(i).online)
                        send(m_students[i], QStringLiteral("signal"), 1801, QString());
                });
            }
        }
        break;
    case 1900: // random pick
        reactToRandomCall(contentObject(message));
        break;
    case 1016: { // a question: most answer, most of them right
        const QJsonObject question = contentObject(message);
        for (int i = 0; i < m_students.size(); ++i) {
            if (!m_students.at(i).online || !chance(85))
                continue;
            // The answer is made now and only sent later. The generator is handed over as well, so
            // the draws of DevQuizAnswers belong to the same sequence.
            const QString answer = DevQuizAnswers::answerFor(question, chance(70), m_random);
            const QJsonObject reply{{QStringLiteral("id"), question.value(QStringLiteral("id"))},
                                    {QStringLiteral("qType"), question.value(QStringLiteral("qType"))},
                                    {QStringLiteral("answer"), answer}};
            after(between(2000, 10000),
                  [this, i, reply] { send(m_students[i], QStringLiteral("signal"), 1018, compact(reply)); });
        }
        break;
    }
    default:
        break;
    }
}

void DevSimulatedClass::reactToRandomCall(const QJsonObject &call)
{
    // The student picked stands up and answers in the chat.
    if (call.value(QStringLiteral("status")).toString() != QLatin1String("finish"))
        return;
    const QString name = call.value(QStringLiteral("user")).toObject().value(QStringLiteral("name")).toString();
    for (int i = 0; i < m_students.size(); ++i) {
        const QString uid = QString::number(m_students.at(i).uid);
        // The call names the student by name and not by uid, so each name is looked up in the data
        // set. The first online match answers and the search ends, so of two namesakes only one
        // speaks; if the student picked is offline, no answer is planned.
        if (m_students.at(i).online && m_data.studentByUid(uid).value(QStringLiteral("name")).toString() == name) {
            after(between(800, 2500),
                  [this, i] { send(m_students[i], QStringLiteral("text"), 1, QStringLiteral("到！我来回答。")); });
            return;
        }
    }
}
