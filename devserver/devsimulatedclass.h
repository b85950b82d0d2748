#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QMultiMap>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>

class DevChannelServer;
class DevDataSet;

// The students of one plan's class, played by the server: they come online
// (1006), raise and lower hands (1002), chat, answer when the teacher lets
// them speak, answer roll calls and microphone tests, grab red packets
// (1502), buzz (1801), answer when picked at random, answer posted
// questions (1018) and answer the teacher's own chat lines to the class.
//
// Everything they do is drawn from one generator seeded at construction and
// run from an agenda in the simulation's own time, so a run without the
// teacher's input repeats exactly; the time scale runs it faster for tests
// (0.01: a simulated second takes 10 ms).
//
// They obey the teacher's commands to the whole class as their own clients
// would: no hands while hands are forbidden, nobody speaks after "end all
// speaking", no chat in the "notalk" mode and only answers in the "reply"
// mode; at the end of the class they leave, and come back when it starts
// again. A class that is simulated once its channel has carried messages
// starts from the rules those messages set (hands forbidden, chat mode).
class DevSimulatedClass : public QObject
{
    Q_OBJECT

public:
    DevSimulatedClass(DevChannelServer &channel, DevDataSet &data, int planId, quint32 seed, double timeScale = 1.0,
                      QObject *parent = nullptr);

    void start();
    int planId() const { return m_planId; }
    int studentCount() const { return m_students.size(); }
    // What the students are doing now.
    int handsUp() const;
    int speaking() const;

private:
    struct Student
    {
        int uid = 0;
        QString token;
        int deviceType = 1;
        bool online = false;
        bool handUp = false;
        bool speaking = false;
        bool chatForbidden = false;
    };

    // Runs `action` `delayMs` simulated milliseconds after the current event
    // (or after now, for a reaction to the teacher).
    void after(int delayMs, std::function<void()> action);
    void runDue();
    void armTimer();
    qint64 clockNow() const;

    void send(Student &student, const QString &kind, int type, const QString &content);
    void goOnline(int index);
    void act(int index);
    void onMessage(int planId, const QJsonObject &message);
    void reactToTeacher(int index, int code, const QString &content);
    void reactToClass(int code, const QJsonObject &content);
    // The rules the teacher sets for the whole class; true when `code` is one.
    bool followRule(int code, const QString &content);
    void followHistory();
    void answerChat();
    void reactToRandomCall(const QJsonObject &call);
    void endOfClass();
    void leave(int index);
    int studentIndex(int uid) const;
    int between(int low, int high);
    bool chance(int percent);

    DevChannelServer &m_channel;
    DevDataSet &m_data;
    const int m_planId;
    const double m_timeScale;
    QRandomGenerator m_random;
    QVector<Student> m_students;
    QStringList m_phrases;
    // Buzzes count only between the buzzer's "start" and its "end".
    bool m_buzzerOpen = false;
    enum class ChatMode { Free, RepliesOnly, None };
    ChatMode m_chatMode = ChatMode::Free;
    bool m_handsForbidden = false;
    bool m_classOver = false;

    QMultiMap<qint64, std::function<void()>> m_agenda;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_now = 0;
    bool m_inEvent = false;
};
