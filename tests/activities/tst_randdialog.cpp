// The random pick against the stand-in server and its simulated students:
// only online students of the chosen group are candidates, the roll shows
// them and stops on the student drawn at the start, the class hears
// "start", "finish" and "cancel", and closing the dialog in any way tells
// the class. Screenshot of a picked student.

#include "closingways.h"
#include "liveclass.h"

#include "activities/randdialog.h"
#include "devserver/devserverfixture.h"
#include "service/tzhttpfnc.h"
#include "service/tzsignalcode.h"
#include "service/tzwebsocketmode.h"
#include "modalanswer.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include "expectnothing.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

using WidgetLookup::child;

// Upper limit in milliseconds for anything that passes through the server. The waits end as soon
// as their condition holds, so a quick run does not pay for it.
constexpr int Wait = 20000;
constexpr int RandomCall = TzSignal::RandomCall;

// A set, so neither the order of the candidates nor a repeated name matters in the comparisons.
QSet<QString> candidateNames(const QJsonObject &call)
{
    QSet<QString> names;
    for (const QJsonValue &candidate : call.value("candidates").toArray())
        names << candidate.toObject().value("name").toString();
    return names;
}

// The record holds its group id as text, while the lookup takes a number, hence the conversion.
QString groupOf(const StudentRecord &student)
{
    return TzWebsocketMode::instance()->GetGroupNameById(student.groupId.toInt());
}

// The online students of a group ("全部分组": all), by name.
QSet<QString> onlineNames(const QString &group)
{
    QSet<QString> names;
    // Reads the list as it stands at this moment. Two calls can differ when a simulated student
    // comes or goes in between, which pickPlaysOut allows for.
    for (const StudentRecord &student : TzWebsocketMode::instance()->GetOnlineStudents()) {
        if (group == RandDialog::allGroups() || groupOf(student) == group)
            names << student.name;
    }
    return names;
}

} // namespace

// One server and one class serve all the test functions, so the messages pile up from test to
// test. The tests therefore compare with counts taken at their own start, not with fixed numbers.
class TestRandDialog : public QObject
{
    Q_OBJECT

private:
    // Declared before m_class, which takes a reference to it: members are built in the order of
    // declaration and destroyed in reverse, so the server outlives the class.
    DevServerFixture m_server{LiveClass::serverOptions(11)};
    LiveClass m_class{m_server};

    // The parsed random-pick messages of the teacher, in the order the class received them. The
    // tests take the last one as the newest.
    QList<QJsonObject> calls() const
    {
        QList<QJsonObject> result;
        for (const QString &content : m_class.teacherContents(RandomCall))
            result << parsedContent(content);
        return result;
    }

    // The first call of that status after the first `skip` calls, empty while none came.
    QJsonObject callAfter(int skip, const QString &status) const
    {
        const QList<QJsonObject> all = calls();
        // With skip = 4 the search begins at the fifth call. Looking for a status rather than
        // taking the next call steps over a "cancel" that an earlier dialog sent late.
        for (int i = skip; i < all.size(); ++i) {
            if (all.at(i).value("status").toString() == status)
                return all.at(i);
        }
        return QJsonObject();
    }

    // Each comparison adds 1 or 0, so the sum is the number of "cancel" calls since the server
    // started.
    int cancels() const
    {
        int n = 0;
        for (const QJsonObject &call : calls())
            n += call.value("status").toString() == QLatin1String("cancel");
        return n;
    }

private slots:
    void initTestCase()
    {
        // When this check fails, Qt Test runs none of the test functions, so they can take a
        // started class for granted.
        QVERIFY(m_class.start(5));
        // The signal spy in pickPlaysOut keeps the arguments of systemTextMsg as variants, which
        // needs the record type to be known to Qt's type system.
        qRegisterMetaType<MessageRecord>();
    }

    void pickPlaysOut()
    {
        RandDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *range = child<QComboBox>(&dialog, "comboBox");
        QStringList entries;
        for (int i = 0; i < range->count(); ++i)
            entries << range->itemText(i);
        QCOMPARE(entries, (QStringList{"全部分组", "第一组", "第二组"}));
        QCOMPARE(child<QLabel>(&dialog, "label_stdnum")->text(),
                 QString::number(TzWebsocketMode::instance()->GetOnlineUidTokens().size()));
        auto *start = child<QPushButton>(&dialog, "startButton");
        auto *praise = child<QPushButton>(&dialog, "pushButton_nice");
        // With nobody drawn yet there is nobody to praise, so the button stays away until the
        // first roll has stopped.
        QVERIFY(praise->isHidden());

        // The starting point for the whole test: the roll makes it sent + 1, the stop sent + 2 and
        // the second roll sent + 3.
        const int sent = calls().size();
        const QSet<QString> online = onlineNames(RandDialog::allGroups());
        QTest::mouseClick(start, Qt::LeftButton);
        // The click is handled before mouseClick returns, so the state of the dialog can be
        // checked at once. The message to the class travels through the server and has to be
        // waited for.
        QCOMPARE(start->text(), QStringLiteral("停止"));
        QVERIFY(!range->isEnabled());
        QVERIFY(dialog.isRolling());
        QTRY_COMPARE_WITH_TIMEOUT(calls().size(), sent + 1, Wait);
        const QJsonObject started = calls().last();
        QCOMPARE(started.value("status").toString(), QStringLiteral("start"));
        // The student is already drawn, but the class is not told who it is: the user stays blank
        // until "finish".
        QCOMPARE(started.value("user").toObject(), (QJsonObject{{"name", ""}, {"thumb", ""}, {"group", ""}}));
        // Students come and go while the test runs: the candidates are the
        // students online when the roll started.
        const QSet<QString> onlineAfter = onlineNames(RandDialog::allGroups());
        const QSet<QString> candidates = candidateNames(started);
        // Upper bound. If A and B were online before and B and C after, the candidates may come
        // from A, B and C, and from nobody else.
        QVERIFY((online + onlineAfter).contains(candidates));
        // Lower bound. B, online both times, has to be among them. The set is copied first because
        // intersect changes the set it is called on.
        QVERIFY(candidates.contains(QSet<QString>(online).intersect(onlineAfter)));
        for (const QJsonValue &candidate : started.value("candidates").toArray())
            QVERIFY(!candidate.toObject().value("group").toString().isEmpty());

        // The roll flips through the candidates.
        QSet<QString> shown;
        const auto twoNamesShown = [&] {
            // Blank until the roll's first tick on a slow machine.
            const QString name = child<QLabel>(&dialog, "label_name")->text();
            // Names collect in a set, so two entries mean that the label really changed and did
            // not just repeat one student.
            if (!name.isEmpty())
                shown << name;
            return shown.size() >= 2;
        };
        // qWaitFor keeps the event loop running between its checks; without that the roll's timer
        // could not tick.
        QVERIFY(QTest::qWaitFor(twoNamesShown, Wait));
        QVERIFY(candidates.contains(shown));

        // Stopped: the student drawn at the start, whatever the roll showed last.
        const StudentRecord drawn = dialog.drawnStudent();
        // The draw is read while the roll still runs, to be compared with what the dialog shows
        // after the stop.
        QVERIFY(candidates.contains(drawn.name));
        // Noted before the stop because a student who has gone offline sends no answer. The chat
        // check further down depends on it.
        bool stillOnline = false;
        for (const StudentRecord &student : TzWebsocketMode::instance()->GetOnlineStudents())
            stillOnline = stillOnline || student.uid == drawn.uid;
        // One button does all three jobs: it starts the roll, stops it and then offers another
        // round.
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(start->text(), QStringLiteral("重新提问"));
        QVERIFY(range->isEnabled());
        QVERIFY(!dialog.isRolling());
        QVERIFY(!praise->isHidden());
        // The button carries the uid of the student drawn, which ties the praise to that student
        // and not to the name on the label.
        QCOMPARE(praise->property("uid").toInt(), drawn.uid);
        QCOMPARE(child<QLabel>(&dialog, "label_name")->text(), drawn.name);
        QCOMPARE(child<QLabel>(&dialog, "label_school")->text(), groupOf(drawn));
        QTRY_COMPARE_WITH_TIMEOUT(calls().size(), sent + 2, Wait);
        const QJsonObject finished = calls().last();
        QCOMPARE(finished.value("status").toString(), QStringLiteral("finish"));
        QCOMPARE(finished.value("user").toObject(),
                 (QJsonObject{{"name", drawn.name}, {"thumb", drawn.thumb}, {"group", groupOf(drawn)}}));
        // The candidates go out with "start" alone; "finish" names the one student and leaves the
        // list empty.
        QVERIFY(finished.value("candidates").toArray().isEmpty());
        // The message goes out in the indented form.
        QVERIFY(m_class.teacherContents(RandomCall).last().contains(QLatin1Char('\n')));
        // Its picture arrives.
        auto *picture = child<QLabel>(&dialog, "label_image");
        // The picture arrives after the stop, so the label holds a null pixmap at first.
        QTRY_VERIFY_WITH_TIMEOUT(!picture->pixmap(Qt::ReturnByValue).isNull(), Wait);
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("randompick_picked")));

        // The student picked answers in the chat.
        const auto answered = [&] {
            // Searches the whole history of the class for the chat line, matching its type, its
            // sender and its exact text, so that chatter of other students does not count.
            for (const QJsonObject &m : m_server.channel().history(m_class.planId()).messages()) {
                if (m.value("mt").toString() == QLatin1String("text") && m.value("uf").toInt() == drawn.uid
                    && m.value("c").toString() == QStringLiteral("到！我来回答。"))
                    return true;
            }
            return false;
        };
        if (stillOnline)
            QTRY_VERIFY_WITH_TIMEOUT(answered(), Wait);
        else
            qInfo("%s went offline during the roll: no answer expected", qPrintable(drawn.name));

        // Praise, twice: two thumbs up and two chat lines, before the class began.
        QSignalSpy lines(TzWebsocketMode::instance(), &TzWebsocketMode::systemTextMsg);
        // Both counts are taken before the clicks, since the student may already have been praised
        // when the test gets here.
        const int thumbs = m_class.teacherSignals(TzSignal::ThumbUp).size();
        const int praises = TzWebsocketMode::instance()->GetStudentRecord(drawn.uid).goodCount;
        QTest::mouseClick(praise, Qt::LeftButton);
        QTest::mouseClick(praise, Qt::LeftButton);
        // The spy hears every system line of the chat. The ending picks out the praise lines, so
        // other notices cannot disturb the comparison.
        const auto praisedLines = [&lines] {
            QStringList praised;
            for (const QList<QVariant> &line : lines) {
                const QString text = line.first().value<MessageRecord>().text;
                if (text.endsWith(QStringLiteral("获得点赞")))
                    praised << text;
            }
            return praised;
        };
        // The chat lines come at once.
        const QString expected = QStringLiteral("学生<font color='#ff6705'>%1</font>获得点赞").arg(drawn.name);
        // Exactly two, without a wait: the lines come from the clicks themselves and not from the
        // server's echo.
        QCOMPARE(praisedLines(), (QStringList{expected, expected}));
        QTRY_COMPARE_WITH_TIMEOUT(m_class.teacherSignals(TzSignal::ThumbUp).size(), thumbs + 2, Wait);
        QCOMPARE(m_class.teacherSignals(TzSignal::ThumbUp).last().value("ut").toInt(), drawn.uid);
        // The thumbs coming back count, and add no line of their own: one praise, one line.
        QTRY_COMPARE_WITH_TIMEOUT(TzWebsocketMode::instance()->GetStudentRecord(drawn.uid).goodCount, praises + 2,
                                  Wait);
        // Compared again once both thumbs have come back. If the echo wrote lines too, there would
        // now be four.
        QCOMPARE(praisedLines(), (QStringList{expected, expected}));

        // Again: a new roll and a new draw message.
        QTest::mouseClick(start, Qt::LeftButton);
        // The praise button belongs to the last draw, so a new roll takes it away again.
        QVERIFY(praise->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(calls().size(), sent + 3, Wait);
        QCOMPARE(calls().last().value("status").toString(), QStringLiteral("start"));
    }

    // clang-format off
    // The online count shows whole beside its caption, also for a class of a thousand.
    void onlineCountShows()
    {
        RandDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *caption = child<QLabel>(&dialog, "label_std");
        auto *count = child<QLabel>(&dialog, "label_stdnum");
        // A label cuts off text that is wider than itself, so being visible is not enough: its
        // width must reach the width of the text in its own font.
        const auto shownWhole = [](QLabel *label) {
            return label->isVisible() && label->width() >= label->fontMetrics().horizontalAdvance(label->text());
        };
        // The list copies the live count before the loop starts overwriting the label. Setting the
        // text directly stands for a large class without a thousand students.
        for (const QString &text : {count->text(), QStringLiteral("100"), QStringLiteral("1000")}) {
            count->setText(text);
            // The layout gives the label its new width in a later event, hence the short wait. On
            // failure the message lists both texts with the width they have and the width they
            // need.
            QVERIFY2(QTest::qWaitFor([&] { return shownWhole(caption) && shownWhole(count); }, 2000),
                     qPrintable(QStringLiteral("\"%1\" %2 of %3 px and \"%4\" %5 of %6 px shown")
                                    .arg(caption->text())
                                    .arg(caption->width())
                                    .arg(caption->fontMetrics().horizontalAdvance(caption->text()))
                                    .arg(text)
                                    .arg(count->width())
                                    .arg(count->fontMetrics().horizontalAdvance(text))));
        }
        // The loop has left "1000" in the label, so the picture shows the widest case.
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("random_online_count_1000")));
    }

    void onlyTheChosenGroup_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("first group") << "第一组";
        QTest::newRow("second group") << "第二组";
    }
    // clang-format on

    void onlyTheChosenGroup()
    {
        QFETCH(QString, group);
        RandDialog dialog;
        // The group must be chosen before the roll, because the candidates are settled when it
        // starts.
        child<QComboBox>(&dialog, "comboBox")->setCurrentText(group);
        const QSet<QString> expected = onlineNames(group);
        // An empty group would open a message box instead of rolling and would prove nothing here.
        QVERIFY(!expected.isEmpty());
        const int sent = calls().size();
        dialog.startBtn();
        // Waits for the "start" itself. The dialog of the test before may still send its "cancel",
        // so the next message need not be this one.
        QTRY_VERIFY_WITH_TIMEOUT(!callAfter(sent, "start").isEmpty(), Wait);
        QCOMPARE(candidateNames(callAfter(sent, "start")), expected);
        QVERIFY(expected.contains(dialog.drawnStudent().name));
        QCOMPARE(groupOf(dialog.drawnStudent()), group);
    }

    void aGroupWithNobodyOnline()
    {
        TzWebsocketMode *mode = TzWebsocketMode::instance();
        const QList<StudentGroupRecord> groups = mode->GetStudentGroups();
        // Turns the loaded groups back into the JSON form that LoadStudentGroups takes, so that
        // the original list can be restored.
        QJsonArray asLoaded;
        for (const StudentGroupRecord &group : groups)
            asLoaded.append(
                QJsonObject{{"groupId", group.groupId}, {"groupName", group.groupName}, {"type", group.type}});
        QJsonArray withEmptyGroup = asLoaded;
        withEmptyGroup.append(QJsonObject{{"groupId", "9"}, {"groupName", "第九组"}, {"type", 1}});
        // The extra group is in place just while the dialog is built and fills its combo box.
        // Restoring the list right after keeps the later tests on the real groups.
        mode->LoadStudentGroups(withEmptyGroup);
        RandDialog dialog;
        mode->LoadStudentGroups(asLoaded);
        dialog.show();
        child<QComboBox>(&dialog, "comboBox")->setCurrentText("第九组");
        const int sent = calls().size();

        // Shared between the test and the callback, so the text stays valid whichever of them lets
        // go first.
        auto texts = std::make_shared<QString>();
        // Has to be set up before the click. The box is modal and holds the click until it is
        // closed, so the answer must come from inside its event loop.
        ModalAnswer::next(
            [texts](QWidget *modal) {
                *texts = WidgetLookup::texts(modal) + QLatin1Char('|') + modal->windowTitle();
                QTest::keyClick(modal, Qt::Key_Enter);
            },
            Wait);
        QTest::mouseClick(child<QPushButton>(&dialog, "startButton"), Qt::LeftButton);
        QVERIFY(texts->contains(QStringLiteral("当前分组没有在线人员，不可点名")));
        QVERIFY(texts->contains(QStringLiteral("提示")));
        // The dialog ends as after a stopped roll and can be tried again, but without a praise
        // button, since nobody was drawn.
        QCOMPARE(child<QPushButton>(&dialog, "startButton")->text(), QStringLiteral("重新提问"));
        QVERIFY(child<QComboBox>(&dialog, "comboBox")->isEnabled());
        QVERIFY(!dialog.isRolling());
        QVERIFY(child<QPushButton>(&dialog, "pushButton_nice")->isHidden());
        // The class is still told of the start, with nobody to roll through.
        QTRY_VERIFY_WITH_TIMEOUT(!callAfter(sent, "start").isEmpty(), Wait);
        QVERIFY(callAfter(sent, "start").value("candidates").toArray().isEmpty());
    }

    // clang-format off
    void closingTellsTheClass_data()
    {
        // The shared rows cover the ways a dialog can be closed. The added row closes in the
        // middle of a roll, a state that this dialog alone has.
        ClosingWays::addRows();
        QTest::newRow("while rolling") << "rolling";
    }
    // clang-format on

    void closingTellsTheClass()
    {
        QFETCH(QString, how);
        QTest::qWait(500); // what the previous dialogs sent on their way out
        const int before = cancels();
        // "rolling" is no way of closing by itself: such a row starts a roll first and then closes
        // with Escape.
        const bool rolling = how == QLatin1String("rolling");
        // Rolling needs a student online (with none, the dialog says so in a box).
        if (rolling)
            QTRY_VERIFY_WITH_TIMEOUT(TzWebsocketMode::instance()->GetOnlineCount() > 0, Wait);
        const auto startRoll = [](QDialog *dialog) {
            // The cast holds because the factory passed to openAndClose creates a RandDialog.
            auto *pick = static_cast<RandDialog *>(dialog);
            pick->startBtn();
            // A failed check in a lambda leaves the lambda alone, but Qt Test still marks the test
            // as failed.
            QVERIFY(pick->isRolling());
        };
        // For the other rows the prepare step is an empty function, which means that the dialog is
        // closed just as it opened.
        QVERIFY(ClosingWays::openAndClose(
            rolling ? QStringLiteral("escape") : how, [](QWidget *parent) { return new RandDialog(parent); },
            "pushButton_close", rolling ? startRoll : std::function<void(QDialog *)>()));
        QTRY_COMPARE_WITH_TIMEOUT(cancels(), before + 1, Wait);
        // The wait above ends at the first "cancel". This quiet time lets a second one show up, so
        // that the next comparison means exactly one.
        TestSupport::expectNothingFor(300);
        QCOMPARE(cancels(), before + 1);
        const QJsonObject cancel = calls().last();
        QCOMPARE(cancel.value("user").toObject(), (QJsonObject{{"name", ""}, {"thumb", ""}, {"group", ""}}));
        QVERIFY(cancel.value("candidates").toArray().isEmpty());
    }

    void classEndLeavesItOpen()
    {
        QTest::qWait(500); // what the previous dialogs sent on their way out
        const int before = cancels();
        // The end of the class must not close the dialog, so no "cancel" may go out either. The
        // second lambda checks that from within the helper.
        QVERIFY(ClosingWays::staysThroughClassEnd([](QWidget *parent) { return new RandDialog(parent); },
                                                  [&] { QCOMPARE(cancels(), before); }));
    }
};

QTEST_MAIN(TestRandDialog)
#include "tst_randdialog.moc"
