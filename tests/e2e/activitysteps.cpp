// Talking with the class and its games: the floor, the chat and its modes,
// red packets, the random pick and the buzzer, each played with the
// simulated students of the stand-in server.
#include "lessonscenario.h"

#include "classroomplaces.h"

#include <QRegularExpression>
#include <QtTest>

using namespace ClassroomPlaces;

namespace {

// What a simulated student says when the teacher talks to the class.
const QStringList ChatAnswers = {QStringLiteral("收到，老师！"), QStringLiteral("老师说得对"),
                                 QStringLiteral("我听明白了"), QStringLiteral("没问题，老师")};

// The users that printed lines like `<what> from <uid>`, in order.
QStringList sendersOf(const QString &output, const QString &what)
{
    QStringList uids;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QRegularExpression::escape(what) + QStringLiteral(" from (\\d+)")).globalMatch(output);
    while (it.hasNext())
        uids << it.next().captured(1);
    return uids;
}

// The first answer of a student to the class's chat in `output`, as "<uid> <text>".
QString chatAnswerIn(const QString &output)
{
    for (const QString &answer : ChatAnswers) {
        const QStringList uids = sendersOf(output, QStringLiteral("text 1 \"%1\"").arg(answer));
        if (!uids.isEmpty())
            return uids.first() + QLatin1Char(' ') + answer;
    }
    return QString();
}

} // namespace

void LessonScenario::pickFirstForTopStudent()
{
    // The menu opens on hovering the avatar; any later move of the pointer
    // outside it closes it again, so it is driven with the keyboard.
    const QPoint origin = windowGeometry(m_mainWindow).topLeft();
    xdotool({"mousemove", QString::number(origin.x() + Aside.x()), QString::number(origin.y() + Aside.y())});
    QTest::qWait(200);
    xdotool({"mousemove", QString::number(origin.x() + TopStudentAvatar.x()),
             QString::number(origin.y() + TopStudentAvatar.y())});
    QTest::qWait(700);
    key(QStringLiteral("Down"));
    key(QStringLiteral("Return"));
}

void LessonScenario::studentTakesTheFloor()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    // Hands were forbidden from the moment the teacher entered.
    QVERIFY2(!serverOutput().contains(QLatin1String("signal 1002 \"ask\"")),
             "a student raised a hand while hands were forbidden");
    const int before = serverMark();
    QVERIFY2(clickUntilServerSees(m_mainWindow, HandsForbiddenBox, before,
                                  QStringLiteral("signal 1004 \"enable_all\" from 10001")),
             "unchecking 禁止举手 did not allow hands");
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1002 \"ask\" from "), 1, 45000),
             "no student raised a hand once hands were allowed");
    QTest::qWait(500);
    screenshot(QStringLiteral("09-hand-up"));

    // The raised hand sorts to the top of the roster: that row's menu gives the floor.
    // A simulated student may leave the class on his own before he answers; the
    // floor then goes to the next raised hand.
    const QRegularExpression floor(QStringLiteral("signal 1004 \"(asking|agree)\" from 10001 to (\\d+)"));
    const QString answer = QStringLiteral("老师，我来回答：答案是 B。");
    QString student;
    bool answered = false;
    for (int round = 0; round < 3 && !answered; ++round) {
        const int giving = serverMark();
        student.clear();
        for (int attempt = 0; attempt < 2 && student.isEmpty(); ++attempt) {
            pickFirstForTopStudent();
            waitFor([&] { return !(student = floor.match(serverOutput().mid(giving)).captured(2)).isEmpty(); }, 5000);
        }
        QVERIFY2(!student.isEmpty(), "the roster's menu did not give a student the floor");
        QVERIFY2(sendersOf(serverOutput().mid(before), QStringLiteral("signal 1002 \"ask\"")).contains(student),
                 qPrintable(QStringLiteral("the floor went to %1, who had not raised a hand").arg(student)));
        const QString said = QStringLiteral("text 1 \"%1\" from %2").arg(answer, student);
        const QString left = QStringLiteral("signal 1006 \"offline\" from %1").arg(student);
        bool gone = false;
        waitFor(
            [&] {
                const QString since = serverOutput().mid(giving);
                answered = since.contains(said);
                gone = since.contains(left);
                return answered || gone;
            },
            10000);
        if (!answered && gone)
            qInfo().noquote() << "student" << student << "left the class before answering; the floor goes on";
        else
            break;
    }
    QVERIFY2(answered, "the student given the floor did not answer");
    QTest::qWait(800);
    screenshot(QStringLiteral("10-floor"));

    // Taking the floor back: the same row (who speaks comes first) offers to stop.
    const int stopping = serverMark();
    const QString stop = QStringLiteral("\"stop\" from 10001 to %1").arg(student);
    bool stopped = false;
    for (int attempt = 0; attempt < 2 && !stopped; ++attempt) {
        pickFirstForTopStudent();
        stopped = serverSaw(stopping, stop, 1, 5000);
    }
    QVERIFY2(stopped, qPrintable(QStringLiteral("the server did not see the floor taken from %1").arg(student)));
    QTest::qWait(800);
    screenshot(QStringLiteral("11-floor-taken-back"));
}

void LessonScenario::studentAnswersTheChat()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    // The line of the earlier step got its answer.
    const QString output = serverOutput();
    const int line = output.indexOf(QLatin1String("text 1 \"hello class 42\" from 10001"));
    QVERIFY2(line >= 0, "the server never saw the teacher's chat line");
    QVERIFY2(!chatAnswerIn(output.mid(line)).isEmpty(), "no student answered the teacher's chat line");

    // Another line, and its answer as the teacher sees it.
    const int before = serverMark();
    clickIn(m_mainWindow, ChatInput);
    typeText(QStringLiteral("who knows 7 x 8"));
    key(QStringLiteral("Return"));
    QVERIFY2(serverSaw(before, QStringLiteral("text 1 \"who knows 7 x 8\" from 10001"), 1, 10000),
             "the second chat line did not reach the server");
    QString answer;
    QVERIFY2(waitFor([&] { return !(answer = chatAnswerIn(serverOutput().mid(before))).isEmpty(); }, 10000),
             "no student answered the second chat line");
    QTest::qWait(800);
    screenshot(QStringLiteral("12-chat-answered"));
}

void LessonScenario::teacherSwitchesTheChatMode()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    // The eye: only the teacher sees the students' lines; and back.
    int before = serverMark();
    QVERIFY2(clickUntilServerSees(m_mainWindow, RepliesOnlyButton, before,
                                  QStringLiteral("signal 1010 \"reply\" from 10001")),
             "the eye did not switch to the replies-only mode");
    QTest::qWait(600);
    screenshot(QStringLiteral("13-chat-replies-only"));
    before = serverMark();
    QVERIFY2(clickUntilServerSees(m_mainWindow, RepliesOnlyButton, before,
                                  QStringLiteral("signal 1010 \"normal\" from 10001")),
             "the eye did not switch back to the normal mode");

    // The bubble: nobody talks; and back.
    before = serverMark();
    QVERIFY2(
        clickUntilServerSees(m_mainWindow, NoTalkButton, before, QStringLiteral("signal 1010 \"notalk\" from 10001")),
        "the bubble did not switch to the no-talk mode");
    QTest::qWait(600);
    screenshot(QStringLiteral("14-chat-no-talk"));
    before = serverMark();
    QVERIFY2(
        clickUntilServerSees(m_mainWindow, NoTalkButton, before, QStringLiteral("signal 1010 \"normal\" from 10001")),
        "the bubble did not switch back to the normal mode");
    QTest::qWait(600);
    screenshot(QStringLiteral("15-chat-normal"));
}

void LessonScenario::redPacketIsGrabbed()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    playRedPacket();
}

void LessonScenario::studentIsPickedAtRandom()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    playRandomPick();
}

void LessonScenario::buzzerRound()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    playBuzzer();
}
