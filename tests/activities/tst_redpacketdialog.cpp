// The red-packet game against the stand-in server and its simulated
// students: a packet sent, grabbed, followed on the running page and
// stopped; its receivers and the records with their totals; the teacher's
// balance; the send page's checks before any request; every failure the
// teacher is told of; the pages and their way back. Screenshots of each page.

#include "liveclass.h"

#include "activities/detailedlistmodel.h"
#include "activities/recordmodel.h"
#include "activities/redpacketdetailedlist.h"
#include "activities/redpacketdialog.h"
#include "activities/redpacketrecordemptypage.h"
#include "activities/redpacketrecordpage.h"
#include "activities/redpacketsendemptypage.h"
#include "activities/redpacketsendpage.h"
#include "activities/redpacketstoppage.h"
#include "devserver/devserverfixture.h"
#include "service/tzhttpfnc.h"
#include "service/tzsignalcode.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"
#include "modalanswer.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include "expectnothing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QTranslator>

// Lets a fault be stored in a variant, which the data table of failuresOfSending needs for its
// column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(DevFault)

namespace {

using WidgetLookup::child;

// Longest wait in milliseconds for a reply or a message. A condition that is met sooner ends the
// wait at once.
constexpr int Wait = 20000;
// The request paths serve two purposes: to inject a fault for one kind of request and to look up
// what the server received.
const QString AddPath = QStringLiteral("redPacket/addRedPacket");
const QString CancelPath = QStringLiteral("redPacket/cancelRedPacket");
const QString ListPath = QStringLiteral("redPacket/getRedPacketList");

// The running page lies outside the stack, so it is asked first; when it is hidden, the stack's
// current page is the one shown. isHidden also works while the dialog itself has not been shown,
// as in grabOfAnotherPacketChangesNothing.
QWidget *shownPage(RedPacketDialog &dialog)
{
    auto *stop = dialog.findChild<RedPacketStopPage *>();
    if (!stop->isHidden())
        return stop;
    return dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget_pages"))->currentWidget();
}

// Finds a page by its type, whether or not it is the current one. Searching direct children keeps
// the lookup to the pages and away from widgets nested inside them.
template<typename Page>
Page *stackPage(RedPacketDialog &dialog)
{
    return dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget_pages"))
        ->template findChild<Page *>(QString(), Qt::FindDirectChildrenOnly);
}

QString labelText(QWidget *parent, const char *name)
{
    return child<QLabel>(parent, name)->text();
}

// Reads the texts of the next message box and closes it with its OK button.
std::shared_ptr<QString> answerNextBox()
{
    // Empty until the box has appeared, so the callers can wait on its content. The callback holds
    // its own reference, which keeps the string valid for as long as either side needs it.
    auto texts = std::make_shared<QString>();
    ModalAnswer::next(
        [texts](QWidget *modal) {
            *texts = WidgetLookup::texts(modal);
            // The texts are read first, because the click may take the box and its labels away.
            ModalAnswer::click(modal, QStringLiteral("pushButton_OK"));
        },
        Wait);
    return texts;
}

// Builds the content of the teacher's message: packetContent(77, 20, 2) gives {"redPacketId":77,
// "points":20, "count":2}.
QString packetContent(int id, int points, int count)
{
    return QStringLiteral("{\"redPacketId\":%1, \"points\":%2, \"count\":%3}").arg(id).arg(points).arg(count);
}

// An empty entry in the receivers is a share nobody has taken. Ten entries with seven of them
// empty give 3.
int grabbedShares(const DevDataSet::RedPacket &packet)
{
    return packet.receivers.size() - packet.receivers.count(QString());
}

} // namespace

// One server, one class and one client serve all the test functions. Messages and packets add up
// from test to test, and a packet left running would still be there for the next one.
class TestRedPacketDialog : public QObject
{
    Q_OBJECT

private:
    // Stands before m_class because that object keeps to this server: it is built after it and
    // destroyed before it.
    DevServerFixture m_server{LiveClass::serverOptions(7)};
    LiveClass m_class{m_server};
    // Installing a translator does not hand it over, so it is a member and lives as long as the
    // tests that use its texts.
    QTranslator m_translator;

    QString studentName(int uid) { return TzWebsocketMode::instance()->GetStudentRecord(uid).name; }
    // Goes from the uid to the student's record, and from the group id there, which is text, to
    // the group's name.
    QString groupOf(int uid)
    {
        TzWebsocketMode *mode = TzWebsocketMode::instance();
        return mode->GetGroupNameById(mode->GetStudentRecord(uid).groupId.toInt());
    }

    // A packet the simulated students never hear of: the teacher's own
    // message comes back to the client alone.
    void runQuietPacket(int id, int points, int count)
    {
        m_class.pushTeacherSignal(TzSignal::RedPacketSent, packetContent(id, points, count));
        // The message takes its way through the server. The tests read the client's packet right
        // after this call, so it must have arrived.
        QTRY_COMPARE_WITH_TIMEOUT(m_class.client()->GetRedPacketId(), id, Wait);
    }

    // Every test that starts a quiet packet has to end it, as the client is shared. The id -1
    // means that no packet is running.
    void endQuietPacket()
    {
        m_class.pushTeacherSignal(TzSignal::RedPacketStopped, QStringLiteral("{}"));
        QTRY_COMPARE_WITH_TIMEOUT(m_class.client()->GetRedPacketId(), -1, Wait);
    }

private slots:
    void initTestCase()
    {
        // The expected texts are the translated ones. The translation has to be installed before
        // the first dialog is built, since widgets look up their texts as they are created.
        QVERIFY(m_translator.load(TestSupport::programFolder() + QStringLiteral("/OrbelClient.qm")));
        QCoreApplication::installTranslator(&m_translator);
        QVERIFY(m_class.start(4));
    }

    // Qt Test calls this before each test function and each data row.
    // sendPageChecksFieldsBeforeAsking expects 0 requests for a packet although an earlier test
    // has sent one, so it relies on this reset.
    void init() { m_server.resetHttp(); }

    // The whole game: send, grabs as they arrive, stop, receivers, records.
    void sendGrabStopAndRecords()
    {
        const int before = m_class.planPoints();
        // The game below spends 53 points. With a smaller balance the send page would refuse, and
        // the test would fail later for a less obvious reason.
        QVERIFY(before >= 53);
        // Both signals may already be in the history, so the test looks for one more of each, not
        // for a fixed number.
        const int announced = m_class.teacherSignals(TzSignal::RedPacketSent).size();
        const int stopped = m_class.teacherSignals(TzSignal::RedPacketStopped).size();

        RedPacketDialog dialog(before);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *send = stackPage<RedPacketSendPage>(dialog);
        QCOMPARE(shownPage(dialog), send);
        QCOMPARE(labelText(&dialog, "label_points"), QString::number(before));
        QCOMPARE(labelText(&dialog, "label_title"), QStringLiteral("  红包游戏"));
        // 53 points in 10 packets do not divide evenly: three shares of 6 and seven of 5 make 18 +
        // 35 = 53. The uneven split is what gives the game a best grab.
        child<QLineEdit>(send, "lineEdit_points")->setText(QStringLiteral("53"));
        child<QLineEdit>(send, "lineEdit_count")->setText(QStringLiteral("10"));
        QVERIFY(child<QPushButton>(send, "pushButton_ok")->isEnabled());
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("redpacket_send")));

        QTest::mouseClick(child<QPushButton>(send, "pushButton_ok"), Qt::LeftButton);
        auto *stop = dialog.findChild<RedPacketStopPage *>();
        // The page changes once the server has accepted the packet, so it has to be waited for.
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(dialog), stop, Wait);
        // The running page takes the place of the whole stack; both visible at once would share
        // the dialog between them.
        QVERIFY(dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget_pages"))->isHidden());
        // The request names things differently from the page: the points travel as "value", the
        // number of packets as "number" and the class as "objectId".
        const QJsonObject params = m_server.http().lastParams(AddPath);
        QCOMPARE(params.value("value").toInt(), 53);
        QCOMPARE(params.value("number").toInt(), 10);
        QCOMPARE(params.value("objectId").toInt(), m_class.planId());
        QCOMPARE(params.value("objectType").toInt(), 1);
        QCOMPARE(params.value("type").toInt(), 1);
        QCOMPARE(params.value("uId").toInt(), LiveClass::TeacherUid);

        // The class hears of it once, and the teacher's client follows it.
        QTRY_COMPARE_WITH_TIMEOUT(m_class.teacherSignals(TzSignal::RedPacketSent).size(), announced + 1, Wait);
        const QJsonObject sent = parsedContent(m_class.teacherContents(TzSignal::RedPacketSent).last());
        const int id = sent.value("redPacketId").toInt();
        QVERIFY(id > 0);
        // Comparing the whole object also catches a field too many, which single lookups would
        // miss.
        QCOMPARE(sent, (QJsonObject{{"redPacketId", id}, {"points", 53}, {"count", 10}}));
        TzWebsocketClient *client = m_class.client();
        // The client sets its packet from the message that comes back, a moment after the server
        // has recorded it.
        QTRY_COMPARE_WITH_TIMEOUT(client->GetRedPacketId(), id, Wait);

        // The students grab; the page shows what their messages say.
        const DevDataSet::RedPacket *packet = m_server.data().redPacket(id);
        // The pointer leads to the server's own record, so the later lines see the grabs and the
        // stop as they happen there.
        QVERIFY(packet);
        QTRY_VERIFY_WITH_TIMEOUT(grabbedShares(*packet) >= 1, Wait);
        QTest::qWait(2500); // the stragglers
        // The server knows of a grab before the client does. The client's count has to catch up
        // before the labels are compared.
        QTRY_COMPARE_WITH_TIMEOUT(client->GetRedPacketTopInfo().receipts, grabbedShares(*packet), Wait);
        const int grabbed = grabbedShares(*packet);
        int handedOut = 0;
        // The shares go out in order, so the first ones up to the number of grabs are those taken.
        // Four grabs hand out 6 + 6 + 6 + 5 = 23 points.
        for (int i = 0; i < grabbed; ++i)
            handedOut += packet->shares.at(i);
        // Some packets must be left, or there would be no running game for the teacher to stop.
        QVERIFY(grabbed < 10);
        // With four grabs and 23 points handed out, the line reads 30 of 53 points and 6 of 10
        // packets left.
        QCOMPARE(labelText(stop, "label_info"),
                 QStringLiteral("剩余 %1/53 积分   |   剩余 %2/10 红包").arg(53 - handedOut).arg(10 - grabbed));
        // The first three shares hold 6 points, the rest 5: the first grab stays best.
        const int best = packet->receivers.at(0).toInt();
        // The hint for a game without grabs gives way to the best student as soon as there is one.
        QVERIFY(child<QLabel>(stop, "label_tips")->isHidden());
        QCOMPARE(labelText(stop, "label_name"), studentName(best));
        QCOMPARE(labelText(stop, "label_group"), groupOf(best));
        QCOMPARE(labelText(stop, "label_get_points"), QStringLiteral("6积分"));
        // The expected time is worked out from the server's message history and not taken from the
        // client, so it checks the page independently.
        QDateTime sentAt, bestAt;
        for (const QJsonObject &message : m_server.channel().history(m_class.planId()).messages()) {
            // The stamps have whole seconds, so the difference is a whole number too.
            const QDateTime lu = QDateTime::fromString(message.value("lu").toString(), "yyyy-MM-dd hh:mm:ss");
            if (message.value("ct").toInt() == TzSignal::RedPacketSent
                && parsedContent(message.value("c").toString()).value("redPacketId") == id)
                sentAt = lu;
            // Keeps the first matching grab of that student and passes over later messages.
            if (message.value("ct").toInt() == TzSignal::RedPacketShare && message.value("uf").toInt() == best
                && !bestAt.isValid())
                bestAt = lu;
        }
        // A packet sent at 10:00:05 and first grabbed at 10:00:08 must show "3s".
        QCOMPARE(labelText(stop, "label_time"), QStringLiteral("%1s").arg(sentAt.secsTo(bestAt)));
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("redpacket_running")));

        // Stopping ends it and opens its receivers.
        const QString sentTime = client->GetRedPacketTime();
        QTest::mouseClick(child<QPushButton>(stop, "pushButton_finish"), Qt::LeftButton);
        auto *receivers = stackPage<RedPacketDetailedList>(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(dialog), receivers, Wait);
        // The stop request must name the packet that was sent. The class itself just gets an empty
        // object, as there is one game at a time to stop.
        QCOMPARE(m_server.http().lastParams(CancelPath).value("redPacketId").toInt(), id);
        QTRY_COMPARE_WITH_TIMEOUT(m_class.teacherContents(TzSignal::RedPacketStopped).size(), stopped + 1, Wait);
        QCOMPARE(m_class.teacherContents(TzSignal::RedPacketStopped).last(), QStringLiteral("{}"));
        QTRY_COMPARE_WITH_TIMEOUT(client->GetRedPacketId(), -1, Wait);
        QVERIFY(packet->cancelled);

        auto *model = qobject_cast<DetailedListModel *>(receivers->model());
        // One row for each share taken; shares left over get no row.
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), grabbed, Wait);
        QVERIFY(receivers->findChild<QWidget *>(QStringLiteral("emptyOverlay"))->isHidden());
        // The line speaks of the packet as it was sent, with all 10 packets and 53 points. The
        // number of people alone depends on the grabs.
        QCOMPARE(labelText(&dialog, "label_status"), QStringLiteral("10个红包 共53积分 %1人领取").arg(grabbed));
        QCOMPARE(labelText(&dialog, "label_time"), sentTime);
        QVERIFY(child<QWidget>(&dialog, "widget_count")->isVisible());
        // The rows keep the order of the grabs, so row i belongs to receiver i and share i of the
        // server's record. Column 1 holds the name with the group, column 2 the points.
        for (int row = 0; row < grabbed; ++row) {
            const int uid = packet->receivers.at(row).toInt();
            QCOMPARE(model->receivers().at(row).userId, uid);
            QCOMPARE(model->receivers().at(row).name, studentName(uid));
            QCOMPARE(model->index(row, 2).data().toString(), QStringLiteral("%1积分").arg(packet->shares.at(row)));
            QVERIFY(model->index(row, 1).data().toString().contains(groupOf(uid)));
        }
        // Avatars that were downloading when the list came are picked up.
        const auto allAvatars = [model] {
            // One missing picture is enough to keep waiting. The model fills them in later without
            // the list being loaded again.
            for (const RedPacketReceiver &receiver : model->receivers()) {
                if (receiver.avatar.isNull())
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allAvatars(), Wait);
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("redpacket_receivers")));

        // The balance went down by what the students took, no more.
        QCOMPARE(m_class.planPoints(), before - handedOut);
        // A stopped packet can no longer be grabbed. The quiet time gives a late attempt the
        // chance to show before the count is compared.
        TestSupport::expectNothingFor(500);
        QCOMPARE(grabbedShares(*packet), grabbed);

        // Back: the records, with this packet in them.
        QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_back"), Qt::LeftButton);
        auto *records = stackPage<RedPacketRecordPage>(dialog);
        QCOMPARE(shownPage(dialog), records);
        auto *recordModel = qobject_cast<RecordModel *>(records->model());
        // At least two records: with a single one, the check that the new packet is last would say
        // nothing about the order.
        QTRY_VERIFY_WITH_TIMEOUT(recordModel->rowCount() >= 2, Wait);
        const QList<RedPacketRecord> list = recordModel->records();
        QCOMPARE(list.last().id, id);
        QCOMPARE(list.last().value, 53);
        // The record shows what the teacher spent, hence the minus sign in front of the stored
        // value of 53.
        QCOMPARE(recordModel->index(list.size() - 1, 2).data().toString(), QStringLiteral("-53积分"));
        QVERIFY(child<QWidget>(&dialog, "widget_count")->isHidden());
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("redpacket_records")));

        // A record opens its receivers, from any column.
        for (int column : {1, 3}) {
            // An item view takes its mouse events on the viewport, and visualRect gives the cell
            // in the viewport's coordinates.
            QTest::mouseClick(records->viewport(), Qt::LeftButton, {},
                              records->visualRect(recordModel->index(list.size() - 1, column)).center());
            QCOMPARE(shownPage(dialog), receivers);
            // The page alone is not enough: it must have been opened for the record that was
            // clicked.
            QCOMPARE(receivers->redPacketId(), id);
            QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_back"), Qt::LeftButton);
            QCOMPARE(shownPage(dialog), records);
        }

        // The game is over: back leads to the send page.
        QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_back"), Qt::LeftButton);
        QCOMPARE(shownPage(dialog), send);
        QCOMPARE(labelText(&dialog, "label_title"), QStringLiteral("  红包游戏"));
    }

    // clang-format off
    void pointsOfThePointsReply_data()
    {
        // The server may give the balance as text or as a number. In both forms the value must
        // come out the same, and anything without a usable number counts as 0.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("points");
        QTest::newRow("as text") << QByteArray(R"({"code":0,"result":{"point":"450"}})") << 450;
        QTest::newRow("as a number") << QByteArray(R"({"code":0,"result":{"point":12}})") << 12;
        // Text that is no number must not pass for a balance, so the teacher is treated as having
        // no points.
        QTest::newRow("no number") << QByteArray(R"({"code":0,"result":{"point":"many"}})") << 0;
        QTest::newRow("missing") << QByteArray(R"({"code":0,"result":{}})") << 0;
    }
    // clang-format on

    void pointsOfThePointsReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, points);
        QCOMPARE(RedPacketDialog::pointsOf(QJsonDocument::fromJson(reply).object()), points);
    }

    // What the student panel is told: the balance as the server has it.
    void pointsAsTheServerAnswers()
    {
        bool answered = false;
        // A balance is not negative, so -1 cannot be mistaken for a reply.
        int points = -1;
        // The callback writes to the locals by reference, so the function waits for the reply
        // before it reads them or returns.
        TzHttpFnc::instance()->getPlanPointAsync(m_class.planId(), [&](const QJsonObject &reply, const QString &) {
            points = RedPacketDialog::pointsOf(reply);
            answered = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, Wait);
        QCOMPARE(points, m_server.data().planPoints(m_class.planId()));
    }

    // clang-format off
    void sendPageChecksFieldsBeforeAsking_data()
    {
        QTest::addColumn<int>("teacherPoints");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("valid");
        // Every packet needs at least one point, so 5 points cannot fill 6 packets.
        QTest::newRow("fewer points than packets") << 10 << "5" << "6" << false;
        // The limit is included: spending the whole balance of 10 is allowed, while the next row
        // with 11 is one too many.
        QTest::newRow("all the teacher's points") << 10 << "10" << "5" << true;
        QTest::newRow("more than the teacher's points") << 10 << "11" << "5" << false;
        QTest::newRow("no packet") << 10 << "5" << "0" << false;
        QTest::newRow("no points") << 10 << "0" << "0" << false;
        // The balance of 2,000,000 would cover this sum, so it is the upper limit on the points
        // that refuses it.
        QTest::newRow("above the limit") << 2000000 << "1000001" << "1" << false;
        QTest::newRow("nothing typed") << 10 << "" << "" << false;
        QTest::newRow("count left empty") << 10 << "5" << "" << false;
    }
    // clang-format on

    void sendPageChecksFieldsBeforeAsking()
    {
        QFETCH(int, teacherPoints);
        QFETCH(QString, points);
        QFETCH(QString, count);
        QFETCH(bool, valid);
        RedPacketSendPage page;
        // The balance comes before the typing, because each edit is checked against it.
        page.setPoints(teacherPoints);
        child<QLineEdit>(&page, "lineEdit_points")->setText(points);
        child<QLineEdit>(&page, "lineEdit_count")->setText(count);
        QCOMPARE(page.checkValid(), valid);
        // The button must agree with checkValid, since both judge the same two fields.
        QCOMPARE(child<QPushButton>(&page, "pushButton_ok")->isEnabled(), valid);
        // The valid row ends here. Pressing the button would send a real packet to the class.
        if (valid)
            return;
        // Pressed all the same (it starts enabled): nothing reaches the server.
        page.on_pushButton_ok_clicked();
        TestSupport::expectNothingFor(300);
        QCOMPARE(m_server.http().hits(AddPath), 0);
    }

    void fieldColours()
    {
        RedPacketSendPage page;
        page.setPoints(10);
        auto *points = child<QLineEdit>(&page, "lineEdit_points");
        auto *count = child<QLineEdit>(&page, "lineEdit_count");
        auto *ok = child<QPushButton>(&page, "pushButton_ok");
        QVERIFY(ok->isEnabled()); // until the first edit
        // Five of ten points can be paid, but without a count the pair is not valid yet, so the
        // field being edited turns red.
        points->setText("5");
        QCOMPARE(points->styleSheet(), QStringLiteral("color:red;"));
        // Six packets for five points: the count just typed is marked.
        count->setText("6");
        QCOMPARE(count->styleSheet(), QStringLiteral("color:red;"));
        QVERIFY(!ok->isEnabled());
        // Five packets for five points are valid. Correcting one field must clear the red of the
        // other as well, or the page would still point at a mistake that is gone.
        count->setText("5");
        QCOMPARE(count->styleSheet(), QStringLiteral("color:black;"));
        QCOMPARE(points->styleSheet(), QStringLiteral("color:black;"));
        QVERIFY(ok->isEnabled());
        // Fifty is more than the balance of ten.
        points->setText("50");
        QCOMPARE(points->styleSheet(), QStringLiteral("color:red;"));
        // An emptied field has nothing to mark, so it turns black, but the button stays off
        // because the pair is still incomplete.
        points->clear();
        QCOMPARE(points->styleSheet(), QStringLiteral("color:black;"));
        QVERIFY(!ok->isEnabled());
    }

    // clang-format off
    void quickFills_data()
    {
        QTest::addColumn<int>("teacherPoints");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("divisor");
        // 4 / 5 is 0 in whole numbers, which no packet could be sent with, so the result is raised
        // to 1.
        QTest::newRow("a fifth of 4 points is at least 1") << 4 << "pushButton_points_div_1" << "lineEdit_points" << 5;
        QTest::newRow("a third of 10 points") << 10 << "pushButton_points_div_3" << "lineEdit_points" << 3;
        // 9 / 2 is 4: the fraction is dropped, so a quick fill does not go over the balance.
        QTest::newRow("half of 9 points") << 9 << "pushButton_points_div_4" << "lineEdit_points" << 2;
        QTest::newRow("a quarter of the class") << 10 << "pushButton_count_div_2" << "lineEdit_count" << 4;
        QTest::newRow("half of the class") << 10 << "pushButton_count_div_4" << "lineEdit_count" << 2;
    }
    // clang-format on

    void quickFills()
    {
        QFETCH(int, teacherPoints);
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(int, divisor);
        RedPacketSendPage page;
        page.setPoints(teacherPoints);
        const int online = TzWebsocketMode::instance()->GetOnlineCount();
        // The buttons for points divide the teacher's balance, those for packets the number of
        // students online. The teacherPoints of the last two rows therefore have no part in the
        // result.
        const int total = field == QLatin1String("lineEdit_points") ? teacherPoints : online;
        QTest::mouseClick(page.findChild<QPushButton *>(button), Qt::LeftButton);
        // With 10 points and a divisor of 3 this is 3; with 4 points and a divisor of 5 it is
        // max(0, 1) = 1.
        QCOMPARE(page.findChild<QLineEdit *>(field)->text(), QString::number(qMax(total / divisor, 1)));
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_count")->placeholderText(), QStringLiteral("共%1人").arg(online));
    }

    // clang-format off
    void failuresOfSending_data()
    {
        QTest::addColumn<DevFault>("fault");
        QTest::addColumn<QString>("message");
        // The server's own message is shown to the teacher, set in brackets after the fixed part.
        QTest::newRow("refused") << DevFault::appError(2070, QStringLiteral("积分不足"))
                                 << QStringLiteral("发送红包失败[积分不足]");
        // The reply says success with code 0 but names no packet. Without an id the game could be
        // neither followed nor stopped, so this counts as a failure, as do the two rows below it.
        QTest::newRow("no red packet id")
            << DevFault::rawBody(R"({"code":0,"errMsg":"","result":{}})")
            << QStringLiteral("发送红包失败[服务器没有返回红包编号]");
        QTest::newRow("an id that is no number")
            << DevFault::rawBody(R"({"code":0,"errMsg":"","result":{"redPacketId":"x12"}})")
            << QStringLiteral("发送红包失败[服务器没有返回红包编号]");
        // Zero is a number but no packet, so an id has to be greater than 0.
        QTest::newRow("id 0")
            << DevFault::rawBody(R"({"code":0,"errMsg":"","result":{"redPacketId":"0"}})")
            << QStringLiteral("发送红包失败[服务器没有返回红包编号]");
    }
    // clang-format on

    void failuresOfSending()
    {
        QFETCH(DevFault, fault);
        QFETCH(QString, message);
        // Taken before the attempt, since earlier tests may have announced packets of their own.
        const int announced = m_class.teacherSignals(TzSignal::RedPacketSent).size();
        m_server.http().injectFault(AddPath, fault);
        // With a balance of 100, the 20 points in 2 packets pass the page's own checks, so the
        // request really goes out and meets the fault.
        RedPacketDialog dialog(100);
        dialog.show();
        auto *send = stackPage<RedPacketSendPage>(dialog);
        // Watches the page's signal, which would take the dialog on to the running game.
        QSignalSpy sended(send, &RedPacketSendPage::redPacketSended);
        child<QLineEdit>(send, "lineEdit_points")->setText("20");
        child<QLineEdit>(send, "lineEdit_count")->setText("2");
        // Set up before the click, so that the box finds its answer ready however soon it opens.
        const auto box = answerNextBox();
        QTest::mouseClick(child<QPushButton>(send, "pushButton_ok"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(box->contains(message), Wait);
        QVERIFY(box->contains(QStringLiteral("错误")));
        // The teacher must be able to try again, so the button comes back once the box is closed.
        QTRY_VERIFY(child<QPushButton>(send, "pushButton_ok")->isEnabled());
        // After a failure the class must hear nothing. The quiet time lets an announcement sent by
        // mistake arrive before the counts are compared.
        TestSupport::expectNothingFor(700);
        QCOMPARE(m_class.teacherSignals(TzSignal::RedPacketSent).size(), announced);
        QCOMPARE(sended.count(), 0);
        QCOMPARE(shownPage(dialog), send);
    }

    void grabOfAnotherPacketChangesNothing()
    {
        // Real grabs by the simulated students would change the numbers below, so this packet
        // stays unknown to them.
        runQuietPacket(77, 20, 2);
        RedPacketDialog dialog(100);
        // Calls the slot directly, which opens the running page without a packet being sent from
        // this dialog.
        dialog.redPacketSended();
        auto *stop = dialog.findChild<RedPacketStopPage *>();
        QCOMPARE(shownPage(dialog), stop);
        QCOMPARE(labelText(stop, "label_info"), QStringLiteral("剩余 20/20 积分   |   剩余 2/2 红包"));
        QCOMPARE(labelText(stop, "label"), QStringLiteral("游戏进行中..."));
        // Before the first grab the hint is shown and the place for the best student is empty.
        QVERIFY(!child<QLabel>(stop, "label_tips")->isHidden());
        QCOMPARE(labelText(stop, "label_name"), QString());

        QSignalSpy changed(m_class.client(), &TzWebsocketClient::redPacketInfoChanged);
        // The id is 78 while packet 77 is running, so neither the points nor the best student may
        // change.
        m_class.pushStudentSignal(20001, TzSignal::RedPacketShare, R"({"redPacketId":78,"points":7})");
        TestSupport::expectNothingFor(800);
        // The client itself drops the foreign grab; it is not just the page that leaves its labels
        // alone.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(labelText(stop, "label_info"), QStringLiteral("剩余 20/20 积分   |   剩余 2/2 红包"));

        // The same grab with the right id counts: 20 - 7 = 13 points and 2 - 1 = 1 packet are
        // left.
        m_class.pushStudentSignal(20001, TzSignal::RedPacketShare, R"({"redPacketId":77,"points":7})");
        QTRY_COMPARE_WITH_TIMEOUT(labelText(stop, "label_info"), QStringLiteral("剩余 13/20 积分   |   剩余 1/2 红包"),
                                  Wait);
        QCOMPARE(labelText(stop, "label_name"), studentName(20001));
        QCOMPARE(labelText(stop, "label_get_points"), QStringLiteral("7积分"));
        // An equal grab later keeps the first as best; all packets gone.
        m_class.pushStudentSignal(20002, TzSignal::RedPacketShare, R"({"redPacketId":77,"points":7})");
        // Two grabs of 7 make 14 of the 20 points. With the last packet gone the page shows 0
        // points left and not 6, since nobody can take the rest.
        QTRY_COMPARE_WITH_TIMEOUT(labelText(stop, "label_info"), QStringLiteral("剩余 0/20 积分   |   剩余 0/2 红包"),
                                  Wait);
        // Having no packets left does not end the game; the heading stays until the teacher stops
        // it.
        QCOMPARE(labelText(stop, "label"), QStringLiteral("游戏进行中..."));
        // A later grab has to be larger to take the first place, so 7 does not replace 7.
        QCOMPARE(labelText(stop, "label_name"), studentName(20001));
        endQuietPacket();
    }

    void receiversRepaintTheirAvatars()
    {
        // A receiver without a picture: the repaint starts once the view asks
        // for the missing avatar, and goes on.
        DetailedListModel model;
        // No student has this uid, so the avatar stays missing and the model has a reason to keep
        // trying.
        RedPacketReceiver stranger;
        stranger.userId = 999999;
        stranger.value = 3;
        model.setReceivers({stranger});
        // Setting the receivers alone starts nothing. The next line asks for the picture, and that
        // request is what sets the repaint going.
        QVERIFY(!model.isRepainting());
        QVERIFY(model.index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
        QVERIFY(model.isRepainting());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Two rounds show that the repaint repeats as long as the picture is missing; a single one
        // could come from a timer that fires once.
        for (int tick = 1; tick <= 2; ++tick) {
            // The wait is the retry interval plus two seconds of slack for a slow machine.
            QVERIFY(changed.wait(DetailedListModel::AvatarRetryMs + 2000));
            // The signal covers one cell and one role, so the view repaints the picture and need
            // not ask for the name or the points again.
            QCOMPARE(changed.last().at(0).toModelIndex(), model.index(0, 0));
            QCOMPARE(changed.last().at(1).toModelIndex(), model.index(0, 0));
            QCOMPARE(changed.last().at(2).value<QVector<int>>(), QVector<int>{Qt::DecorationRole});
            QVERIFY(model.isRepainting());
        }
    }

    void failuresOfStopping()
    {
        // Added straight to the server's data, so no message goes to the class and nobody grabs
        // it. Because the server knows the packet, its list of receivers can be asked for after
        // the stop.
        const int id = m_server.data().addRedPacket(m_class.planId(), 10, 2)->id;
        // The client follows the packet under the same id, so the stop request names one that the
        // server has.
        runQuietPacket(id, 10, 2);
        const int stopped = m_class.teacherSignals(TzSignal::RedPacketStopped).size();
        RedPacketDialog dialog(100);
        dialog.show();
        dialog.redPacketSended();
        auto *stop = dialog.findChild<RedPacketStopPage *>();
        auto *finish = child<QPushButton>(stop, "pushButton_finish");
        QSignalSpy finished(stop, &RedPacketStopPage::gameFinished);

        // Refused: the game goes on.
        m_server.http().injectFault(CancelPath, DevFault::appError(500, QStringLiteral("系统繁忙")));
        // The first attempt ends in a box, so its answer is prepared before the click.
        auto box = answerNextBox();
        QTest::mouseClick(finish, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(box->contains(QStringLiteral("停止红包失败[系统繁忙]")), Wait);
        // The button is needed again: the second half of the test presses it once more.
        QTRY_VERIFY(finish->isEnabled());
        TestSupport::expectNothingFor(300);
        // A refused stop must not reach the class, or the students would leave a game that still
        // runs at the server.
        QCOMPARE(m_class.teacherSignals(TzSignal::RedPacketStopped).size(), stopped);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(shownPage(dialog), stop);

        // Already ended at the server: counted as stopped.
        m_server.http().injectFault(CancelPath, DevFault::appError(2080, QStringLiteral("红包已结束")));
        // No answer to a box is prepared this time, because the reply that the packet is already
        // over is taken as success and not reported.
        QTest::mouseClick(finish, Qt::LeftButton);
        auto *receivers = stackPage<RedPacketDetailedList>(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(dialog), receivers, Wait);
        // One in total: the refused attempt has not emitted the signal.
        QCOMPARE(finished.count(), 1);
        // The class is told now even though the server refused, since its game would otherwise go
        // on without a packet behind it.
        QTRY_COMPARE_WITH_TIMEOUT(m_class.teacherSignals(TzSignal::RedPacketStopped).size(), stopped + 1, Wait);
        // Nobody grabbed, yet the packet's own figures are shown, and the overlay fills the empty
        // list.
        QTRY_COMPARE_WITH_TIMEOUT(labelText(&dialog, "label_status"), QStringLiteral("2个红包 共10积分 0人领取"), Wait);
        QVERIFY(!receivers->findChild<QWidget *>(QStringLiteral("emptyOverlay"))->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(m_class.client()->GetRedPacketId(), -1, Wait);
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("redpacket_receivers_none")));
    }

    void failuresOfTheLists()
    {
        RedPacketDialog dialog(100);
        dialog.show();
        auto box = answerNextBox();
        m_server.http().injectFault(ListPath, DevFault::appError(500, QStringLiteral("系统繁忙")));
        dialog.showRecords();
        QTRY_VERIFY_WITH_TIMEOUT(box->contains(QStringLiteral("红包列表获取失败[系统繁忙]")), Wait);

        // Each box needs an answer of its own. The new string starts empty, so the text of the
        // first box cannot satisfy the second wait.
        box = answerNextBox();
        m_server.http().injectFault(QStringLiteral("redPacket/getRedPacketReceiveList"),
                                    DevFault::appError(2071, QStringLiteral("红包不存在")));
        // Opens the receivers directly by packet id and time. The injected reply decides the
        // outcome, so the id need not exist.
        dialog.openDetail(4242, QStringLiteral("2026-01-01 08:00:00"));
        QTRY_VERIFY_WITH_TIMEOUT(box->contains(QStringLiteral("红包详细列表获取失败[红包不存在]")), Wait);
    }

    void pagesAndTheWayBack()
    {
        // Without points: the empty send page, which leads to the records.
        {
            // A balance of 0 leaves nothing to send, so the dialog opens on another page than with
            // one point, as the next block shows.
            RedPacketDialog dialog(0);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto *empty = stackPage<RedPacketSendEmptyPage>(dialog);
            QCOMPARE(shownPage(dialog), empty);
            QVERIFY(child<QWidget>(&dialog, "widget_info_panel")->isVisible());
            QVERIFY(child<QWidget>(&dialog, "pushButton_records")->isVisible());
            // There is no way back from the page the dialog opens on; the button appears once the
            // records are open.
            QVERIFY(!child<QWidget>(&dialog, "pushButton_back")->isVisible());
            QCOMPARE(labelText(&dialog, "label_title"), QStringLiteral("红包记录"));
            QCOMPARE(labelText(&dialog, "label_count"), QString::number(TzWebsocketMode::instance()->GetOnlineCount()));
            QVERIFY(saveActivityShot(&dialog, QStringLiteral("redpacket_no_points")));
            QTest::mouseClick(child<QPushButton>(empty, "pushButton_ok"), Qt::LeftButton);
            QCOMPARE(shownPage(dialog), stackPage<RedPacketRecordPage>(dialog));
            QVERIFY(child<QWidget>(&dialog, "pushButton_back")->isVisible());
            QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_back"), Qt::LeftButton);
            // Back has to lead to the page the dialog started with. With no points that is the
            // empty page and not the one with the fields.
            QCOMPARE(shownPage(dialog), empty);
        }
        // A class without packets: the empty records page.
        {
            // A single point is enough for the page with the fields.
            RedPacketDialog dialog(1);
            dialog.show();
            QCOMPARE(shownPage(dialog), stackPage<RedPacketSendPage>(dialog));
            // The records page loads once as it is built.
            QTRY_VERIFY_WITH_TIMEOUT(stackPage<RedPacketRecordPage>(dialog)->model()->rowCount() > 0, Wait);
            // Put in place after the first load has come in. Earlier, that load could take the
            // empty reply, and showRecords would then get the real list.
            m_server.http().injectFault(ListPath, DevFault::rawBody(R"({"code":0,"errMsg":"","result":{"data":[]}})"));
            dialog.showRecords();
            auto *empty = stackPage<RedPacketRecordEmptyPage>(dialog);
            QTRY_COMPARE_WITH_TIMEOUT(shownPage(dialog), empty, Wait);
            QCOMPARE(labelText(&dialog, "label_title"), QStringLiteral("红包记录"));
            QVERIFY(saveActivityShot(&dialog, QStringLiteral("redpacket_no_records")));
            QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_back"), Qt::LeftButton);
            QCOMPARE(shownPage(dialog), stackPage<RedPacketSendPage>(dialog));
        }
        // A game running when the dialog opens: the running page, and back to it.
        runQuietPacket(91, 30, 3);
        {
            RedPacketDialog dialog(100);
            dialog.show();
            dialog.redPacketSended();
            auto *stop = dialog.findChild<RedPacketStopPage *>();
            QCOMPARE(shownPage(dialog), stop);
            QVERIFY(!child<QWidget>(&dialog, "widget_info_panel")->isVisible());
            // Read before the records are opened, so that the wait below can tell when their
            // request has reached the server.
            const int loaded = m_server.http().hits(ListPath);
            dialog.showRecords();
            auto *records = stackPage<RedPacketRecordPage>(dialog);
            QCOMPARE(shownPage(dialog), records);
            QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_back"), Qt::LeftButton);
            // While a game runs, back from the records leads to it and not to the send page.
            QCOMPARE(shownPage(dialog), stop);
            // The receivers from the running page, and back to the records, reloaded.
            QTRY_VERIFY_WITH_TIMEOUT(m_server.http().hits(ListPath) > loaded, Wait); // the records asked for
            // Counted anew after the first request has arrived. Otherwise that request could be
            // taken for the reload expected at the end.
            const int lists = m_server.http().hits(ListPath);
            QTest::mouseClick(child<QPushButton>(stop, "pushButton_records"), Qt::LeftButton);
            QCOMPARE(shownPage(dialog), stackPage<RedPacketDetailedList>(dialog));
            QVERIFY(child<QWidget>(&dialog, "pushButton_back")->isVisible());
            auto box = answerNextBox(); // packet 91 is unknown to the server
            // The box is modal and would keep the click on the back button from the dialog, so it
            // has to be answered first.
            QTRY_VERIFY_WITH_TIMEOUT(!box->isEmpty(), Wait);
            QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_back"), Qt::LeftButton);
            QCOMPARE(shownPage(dialog), records);
            // Going back loads the list once more, so that a packet sent in the meantime can
            // appear. Exactly one request is expected.
            QTRY_COMPARE_WITH_TIMEOUT(m_server.http().hits(ListPath), lists + 1, Wait);
        }
        endQuietPacket();
    }

    // A record's points read on one line in their column: "-250积分" once
    // wrapped into "-250积" over "分".
    void recordPointsReadOnOneLine()
    {
        // The list is asked for twice here, as the page is built and by showRecords, and both
        // replies must hold these two records. The second value, 99999, tests a longer text than
        // the one that wrapped.
        m_server.http().injectFault(ListPath, DevFault::rawBody(R"({"code":0,"errMsg":"","result":{"data":[
                {"pk_red_packet":"501","create_time":"2026-12-14 09:00:00","value":"250"},
                {"pk_red_packet":"502","create_time":"2026-12-14 09:10:00","value":"99999"}]}})"),
                                    -1);
        RedPacketDialog dialog(100);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.showRecords();
        auto *records = stackPage<RedPacketRecordPage>(dialog);
        // Two rows also show that the made-up list is in place and not the records of the class.
        QTRY_COMPARE_WITH_TIMEOUT(records->model()->rowCount(), 2, Wait);
        for (int row = 0; row < 2; ++row) {
            const QModelIndex points = records->model()->index(row, 2);
            // What the style lays the text out in: the column less a margin on either side.
            const int margins = 2 * (records->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, records) + 1);
            // The width of the text on one line plus the margins. With a style margin of 2 px, the
            // margins add 2 * (2 + 1) = 6 px.
            const int oneLine = QFontMetrics(records->font()).horizontalAdvance(points.data().toString()) + margins;
            QVERIFY2(oneLine <= records->columnWidth(2),
                     qPrintable(QStringLiteral("\"%1\" needs %2 px on one line, its column is %3 px")
                                    .arg(points.data().toString())
                                    .arg(oneLine)
                                    .arg(records->columnWidth(2))));
        }
        int total = 0;
        // The four columns share a fixed width, so room given to the points has to come from
        // another column.
        for (int column = 0; column < 4; ++column)
            total += records->columnWidth(column);
        QCOMPARE(total, 400);
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("redpacket_record_points")));
    }

    // The dialog keeps its size from page to page: back from the running
    // game and the records, the send page shows as it first did.
    void theDialogKeepsItsSize()
    {
        RedPacketDialog dialog(100);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *send = stackPage<RedPacketSendPage>(dialog);
        const QSize size = dialog.size();
        // The size is checked before anything else happens, so a later difference comes from the
        // change of pages.
        QCOMPARE(size, QSize(425, 295));
        // The place of the page is kept as well: it could shift or shrink inside a dialog whose
        // own size has not changed.
        const QRect sendArea = send->geometry();
        runQuietPacket(93, 30, 3);
        // Leads to the running page, which hides the stack and lays out the dialog anew.
        dialog.redPacketSended();
        auto *stop = dialog.findChild<RedPacketStopPage *>();
        QCOMPARE(shownPage(dialog), stop);
        // The receivers of the running packet, with their count bar, then the records.
        auto box = answerNextBox(); // packet 93 is unknown to the server
        QTest::mouseClick(child<QPushButton>(stop, "pushButton_records"), Qt::LeftButton);
        QCOMPARE(shownPage(dialog), stackPage<RedPacketDetailedList>(dialog));
        QTRY_VERIFY_WITH_TIMEOUT(!box->isEmpty(), Wait);
        // The count bar takes height away from the pages while it is shown. It has to give that
        // back when the dialog leaves the receivers.
        QVERIFY(child<QWidget>(&dialog, "widget_count")->isVisible());
        QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_back"), Qt::LeftButton);
        QCOMPARE(shownPage(dialog), stackPage<RedPacketRecordPage>(dialog));
        // The records are filled before the test goes on, so the list is measured with content and
        // not as an empty view.
        QTRY_VERIFY_WITH_TIMEOUT(stackPage<RedPacketRecordPage>(dialog)->model()->rowCount() > 0, Wait);
        // The packet must be over before the next click: with a game running, back from the
        // records would lead to the running page.
        endQuietPacket();
        QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_back"), Qt::LeftButton);
        QCOMPARE(shownPage(dialog), send);
        // Layout changes are carried out by posted events. They are handled here, so that the
        // sizes below are the final ones.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.size(), size);
        QCOMPARE(send->geometry(), sendArea);
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("redpacket_send_again")));
    }
};

QTEST_MAIN(TestRedPacketDialog)
#include "tst_redpacketdialog.moc"
