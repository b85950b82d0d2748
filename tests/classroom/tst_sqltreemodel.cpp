/*
 * Drives the roster tree model through the messaging model it listens to and checks row counts,
 * change notifications, index ids and the data of each kind of row. Class 301 comes from the dev
 * server's data into the load calls; scripted channel messages go through dispatch() into the
 * messaging model, which changes its lists and signals the tree model, whose own signals the spies
 * and the model tester watch. Both models are singletons, so their state passes from one test to
 * the next. A test therefore loads its own students before it looks at rows.
 */
#include "tests/service/channelmessages.h"

#include "classroom/sqltreemodel.h"
#include "classroom/studentrole.h"

#include "devserver/devserverfixture.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketmode.h"

#include "loglines.h"

#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

using namespace ChannelMessages;

namespace {

// Channel tokens in hex, used throughout with uids 20001, 20002 and 20003 in this order. The model
// hands them out as numbers: "1a2b3" reads back as 0x1a2b3, which is 107187.
const QString Li = QStringLiteral("1a2b3"), Zhang = QStringLiteral("2b3c4"), Wang = QStringLiteral("3c4d5");

} // namespace

// The roster tree model over the messaging model's lists, driven as a class
// drives it: every change reaches the model once, with ranges its views accept.
class TestSqlTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void scriptedClass();
    void eachListKeepsToItsGroup();
    void signalsInAnyOrder_data();
    void signalsInAnyOrder();
    void headerRows();
    void indexOutsideTheTree_data();
    void indexOutsideTheTree();
    void offlineRowDefaults();
    void onlineRow();
    void displayNames_data();
    void displayNames();
    void accessors();
    void praiseAllFlag();

private:
    QJsonArray classStudents(int classId);
    // Hands the messages over as one batch, straight to the receiving method, so rows can be
    // compared right after the call. A visitor's arrival is the exception, since it waits for the
    // server's answer.
    void dispatch(const QList<QJsonObject> &messages) { m_mode->OnReceiveSignalMsg(array(messages)); }
    // Top-level rows are the groups in fixed order: 0 online, 1 offline, 2 assistants, 3 visitors.
    QModelIndex header(int row) const { return m_model->index(row, 0); }
    // Looked up anew at each call, because rows shift as students come and go. A missing row gives
    // an invalid index, whose data reads as false, 0 or an empty string.
    QModelIndex student(int group, int row) const { return m_model->index(row, 0, header(group)); }
    void loadClass301();

    DevServerFixture m_server;
    TzWebsocketMode *m_mode = TzWebsocketMode::instance();
    SqlTreeModel *m_model = SqlTreeModel::instance();
};

QJsonArray TestSqlTreeModel::classStudents(int classId)
{
    return m_server.data().classById(classId).value("students").toArray();
}

void TestSqlTreeModel::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orbel.service.*.debug=false\norbel.service.*.warning=false"));
    QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
    m_server.pointClientAt();
    m_server.signInAsTeacher();
    TzGlobalValue::SetPlanId(7001);
    TzGlobalValue::SetUserType(4);
    // Connected once for the whole run, before anything is loaded; the spies see nothing of the
    // messaging model's changes without it.
    m_model->ConnectRoster();
}

// Runs before each test and each data row. It does not empty the lists; the load calls do that.
// Clearing the speakers drops what an earlier test left, such as Li's permission to speak in
// scriptedClass().
void TestSqlTreeModel::init()
{
    m_mode->setClassBeginFlagManual(true);
    m_mode->OnFirstReceive();
    m_mode->ClearSpeakingUids();
}

// Puts every student of the class into the offline group, whatever the lists held before. The
// model reports this as one reset for the emptied lists, then one insert covering all the
// students.
void TestSqlTreeModel::loadClass301()
{
    m_mode->LoadStudentGroups(m_server.data().classById(301).value("groups").toArray());
    m_mode->LoadStudentsData(classStudents(301));
}

void TestSqlTreeModel::scriptedClass()
{
    // Checks the model's consistency at each of its signals for as long as it lives, and turns a
    // broken rule into a test failure.
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A second class entry connects nothing twice.
    m_model->ConnectRoster();
    QSignalSpy inserted(m_model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(m_model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(m_model, &QAbstractItemModel::modelReset);

    loadClass301();
    const int students = classStudents(301).size();
    QCOMPARE(m_model->rowCount(header(1)), students);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserted.count(), 1);

    inserted.clear();
    removed.clear();
    // Online rows follow the order of arrival: Li gets row 0, Zhang row 1 and Wang row 2. The
    // checks of raised hand and speaking below rely on it.
    dispatch({signalFrom(20001, Li, 1006, "online"), signalFrom(20002, Zhang, 1006, "online"),
              signalFrom(20003, Wang, 1006, "online")});
    QCOMPARE(m_model->rowCount(header(0)), 3);
    QCOMPARE(m_model->rowCount(header(1)), students - 3);
    // Each student once into the online group, once out of the offline group.
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(removed.count(), 3);

    dispatch({signalFrom(20002, Zhang, 1002, "ask")});
    QVERIFY(student(0, 1).data(StudentRole::HandUp).toBool());
    dispatch({signalTo(20001, Li, 1004, "agree")});
    QVERIFY(student(0, 0).data(StudentRole::Speaking).toBool());

    inserted.clear();
    removed.clear();
    dispatch({signalFrom(20003, Wang, 1006, "offline")});
    QCOMPARE(m_model->rowCount(header(0)), 2);
    QCOMPARE(m_model->rowCount(header(1)), students - 2);
    // Changing groups is reported as a removal under one header and an insert under the other, not
    // as a row move.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(removed.count(), 1);

    // A visitor comes (once the server told who it is) and goes.
    dispatch({signalFrom(20099, "5e0d1", 1006, "online")});
    // Uid 20099 is not in the class list, so the row appears only after the server's answer and
    // has to be waited for. Going offline needs no lookup and is compared at once.
    QTRY_COMPARE(m_model->rowCount(header(3)), 1);
    QCOMPARE(student(3, 0).data(StudentRole::Kind).toInt(), int(StudentRecord::NotInClass));
    QVERIFY(student(3, 0).data(StudentRole::Present).toBool());
    dispatch({signalFrom(20099, "5e0d1", 1006, "offline")});
    QCOMPARE(m_model->rowCount(header(3)), 0);

    // Removed from the class.
    dispatch({signalTo(20002, Zhang, 1200, "delete")});
    // Compared with the messaging model's own counts: after a removal the tree must show exactly
    // what those lists hold.
    QCOMPARE(m_model->rowCount(header(0)), m_mode->GetOnlineCount());
    QCOMPARE(m_model->rowCount(header(1)), m_mode->GetOfflineCount());

    // The next class entry: the lists are emptied and filled again.
    resets.clear();
    // Li is still online and Zhang removed at this point. Loading again brings both back as
    // offline, since the list comes fresh from the server's data.
    loadClass301();
    QCOMPARE(m_model->rowCount(header(0)), 0);
    QCOMPARE(m_model->rowCount(header(1)), students);
    QCOMPARE(resets.count(), 1);
    // A class without students announces an empty insert, which changes nothing.
    m_mode->LoadStudentsData(QJsonArray());
    // An insert of no rows has its last row below its first, a range beginInsertRows() does not
    // accept, so it must not be passed on.
    QCOMPARE(m_model->rowCount(header(1)), 0);
}

// Updates, removes and inserts one student in each of three lists, and checks that each
// notification lands under that list's own header.
void TestSqlTreeModel::eachListKeepsToItsGroup()
{
    loadClass301();
    dispatch({signalFrom(20001, Li, 1006, "online"), signalFrom(20099, "5e0d1", 1006, "online")});
    QTRY_COMPARE(m_model->rowCount(header(3)), 1);
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const UidToken li(20001, UidToken::tokenFromHex(Li));
    const UidToken visitor(20099, UidToken::tokenFromHex(QStringLiteral("5e0d1")));
    // The second offline student, so that the expected row differs from the 0 of the other two
    // lists.
    const int offlineUid = m_mode->GetOfflineUidAt(1);
    // Where each notification landed: its group's header row and the row.
    using Places = QList<QPair<int, int>>;
    const auto changedPlaces = [](const QSignalSpy &spy) {
        Places places;
        for (const QList<QVariant> &arguments : spy) {
            const QModelIndex topLeft = arguments.at(0).value<QModelIndex>();
            // Asks the model for the parent, so the spy has to be read while the row still exists,
            // before the removals below.
            places.append({topLeft.parent().row(), topLeft.row()});
        }
        return places;
    };
    // These signals carry the parent, the first and the last row; the parent is the header itself,
    // so its row is the group. Headers never move, which keeps the stored indexes readable after
    // the rows have gone.
    const auto rowPlaces = [](const QSignalSpy &spy) {
        Places places;
        for (const QList<QVariant> &arguments : spy)
            places.append({arguments.at(0).value<QModelIndex>().row(), arguments.at(1).toInt()});
        return places;
    };

    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    m_mode->OnlineStudentUpdate(li);
    m_mode->OfflineStudentUpdate(offlineUid);
    m_mode->TouristStudentUpdate(visitor);
    QCOMPARE(changedPlaces(changed), (Places{{0, 0}, {1, 1}, {3, 0}}));

    QSignalSpy removed(m_model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(m_model, &QAbstractItemModel::rowsInserted);
    QVERIFY(m_mode->OnlineStudentRemove(li));
    m_mode->OfflineStudentRemove(offlineUid);
    QVERIFY(m_mode->TouristStudentRemove(visitor));
    QCOMPARE(rowPlaces(removed), (Places{{0, 0}, {1, 1}, {3, 0}}));
    m_mode->OnlineStudentInsert(li);
    m_mode->OfflineStudentInsert(offlineUid);
    m_mode->TouristStudentInsert(visitor);
    const int offlineRows = m_mode->GetOfflineCount();
    // A student put back goes to the end of the offline list, not to the old row. With ten
    // students and Li online, nine are offline: row 1 is removed, and the insert lands at row 8.
    QCOMPARE(rowPlaces(inserted), (Places{{0, 0}, {1, offlineRows - 1}, {3, 0}}));
    QCOMPARE(m_model->rowCount(header(0)), m_mode->GetOnlineCount());
    QCOMPARE(m_model->rowCount(header(1)), offlineRows);
    QCOMPARE(m_model->rowCount(header(3)), m_mode->GetTouristCount());
}

// clang-format off
void TestSqlTreeModel::signalsInAnyOrder_data()
{
    // The number picks the case in signalsInAnyOrder(), so a new row here needs a case there.
    QTest::addColumn<int>("order");
    QTest::newRow("end without begin") << 0;
    QTest::newRow("begin twice") << 1;
    QTest::newRow("begin after the list changed") << 2;
    QTest::newRow("remove past the end") << 3;
    QTest::newRow("move out of range") << 4;
}
// clang-format on

void TestSqlTreeModel::signalsInAnyOrder()
{
    QFETCH(int, order);
    loadClass301();
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    dispatch({signalFrom(20001, Li, 1006, "online"), signalFrom(20002, Zhang, 1006, "online")});
    switch (order) {
    case 0:
        // Nothing was begun, and Qt's endInsertRows() and endRemoveRows() may not be called
        // without their begin.
        emit m_mode->endInsertOnline();
        emit m_mode->endRemoveOffline();
        break;
    case 1:
        emit m_mode->beginInsertOnline(0, 0);
        emit m_mode->beginInsertOnline(0, 0);
        emit m_mode->endInsertOnline();
        break;
    case 2:
        // The list grew before the begin came: the views catch up by a reset.
        dispatch({signalFrom(20003, Wang, 1006, "online")});
        // Three students are online now, so an insert can start at row 3 at the latest; 5 fits
        // neither the old list nor the new one.
        emit m_mode->beginInsertOnline(5, 5);
        emit m_mode->endInsertOnline();
        break;
    case 3:
        // Only rows 0 and 1 exist, so the range starts inside the group and runs past its end.
        emit m_mode->beginRemoveOnline(1, 9);
        emit m_mode->endRemoveOnline();
        break;
    case 4:
        emit m_mode->beginMoveOnline(0, 0, 7);
        emit m_mode->endMoveOnline();
        break;
    }
    // The signals sent by hand changed no list, so the tree must still agree with the messaging
    // model, and the tester must have seen no unbalanced change.
    QCOMPARE(m_model->rowCount(header(0)), m_mode->GetOnlineCount());
    QCOMPARE(m_model->rowCount(header(1)), m_mode->GetOfflineCount());
}

void TestSqlTreeModel::headerRows()
{
    loadClass301();
    QCOMPARE(m_model->rowCount(), 4);
    QCOMPARE(m_model->rowCount(header(2)), 0);
    const QStringList titles{"Online", "Offline", "Assistant", "Tourist"};
    for (int row = 0; row < 4; ++row) {
        const QModelIndex index = header(row);
        // Header ids are multiples of 256: 256, 512, 768 and 1024. The first offline student has
        // 0x201, just above its header's 0x200.
        QCOMPARE(index.internalId(), quintptr((row + 1) * 256));
        QCOMPARE(index.data(StudentRole::GroupTitle).toString(), titles.at(row));
        QCOMPARE(index.data(StudentRole::GroupHeader).toBool(), true);
        QCOMPARE(index.data(StudentRole::OfflineHeader).toBool(), row == 1);
        QCOMPARE(index.data(StudentRole::FilterName).toString(), QString::fromLatin1(StudentFilterMarker));
        QCOMPARE(index.data(StudentRole::GroupFilter).toString(), QString::fromLatin1(StudentFilterMarker));
        // Headers answer only roles of their own; a view or delegate gets no display text and no
        // uid from them.
        QVERIFY(!index.data(Qt::DisplayRole).isValid());
        QVERIFY(!index.data(StudentRole::Uid).isValid());
    }
    QVERIFY(!m_model->index(4, 0).isValid());
    QVERIFY(!m_model->index(-1, 0, header(1)).isValid());
    QVERIFY(!m_model->index(0, 1, header(1)).isValid());
}

// clang-format off
void TestSqlTreeModel::indexOutsideTheTree_data()
{
    QTest::addColumn<int>("parent"); // -1 the root, 0 a group header, 1 a student row
    QTest::addColumn<int>("row");    // -2 one past the parent's rows
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("logged");
    QTest::newRow("negative row") << 0 << -1 << 0 << true;
    QTest::newRow("negative column") << 0 << 0 << -1 << true;
    QTest::newRow("past the rows") << 0 << -2 << 0 << false;
    QTest::newRow("second column") << 0 << 0 << 1 << false;
    QTest::newRow("under a student row") << 1 << 0 << 0 << false;
    QTest::newRow("fifth group") << -1 << 4 << 0 << false;
    QTest::newRow("negative top-level row") << -1 << -1 << 0 << false;
}
// clang-format on

// A place the tree does not have gets no index; the log names only a
// negative row or column under a row.
void TestSqlTreeModel::indexOutsideTheTree()
{
    QFETCH(int, parent);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, logged);
    loadClass301();
    const QModelIndex under = parent < 0 ? QModelIndex() : parent == 0 ? header(1) : student(1, 0);
    // An invalid parent means the root, so a failed lookup would quietly test another place than
    // the one named.
    QVERIFY(parent < 0 || under.isValid());
    // Resolved only after loading, when the count is known. Rows run from 0 to count - 1, so the
    // count itself is the first row outside.
    if (row == -2)
        row = m_model->rowCount(under);
    LogLines log;
    QVERIFY(!m_model->index(row, column, under).isValid());
    // The text is the same for a negative row and a negative column, although each case passes
    // only one of them as -1.
    const QStringList lines = log.lines(QStringLiteral("SqlTreeModel index -1 -1"));
    QCOMPARE(lines.size(), logged ? 1 : 0);
    if (logged) {
        // 0x200 is the offline header's id, (1 + 1) * 256. The match stops before the model's
        // address, which differs from run to run.
        QVERIFY2(lines.first().startsWith(QStringLiteral("SqlTreeModel index -1 -1, parent: QModelIndex(1,0,0x200,")),
                 qPrintable(lines.first()));
        QVERIFY2(lines.first().endsWith(QStringLiteral(")) isvalid: true")), qPrintable(lines.first()));
    }
}

void TestSqlTreeModel::offlineRowDefaults()
{
    loadClass301();
    const QModelIndex row = student(1, 0);
    QCOMPARE(row.parent(), header(1));
    QCOMPARE(row.internalId(), quintptr(0x201));
    QCOMPARE(row.data(StudentRole::GroupHeader).toBool(), false);
    QCOMPARE(row.data(StudentRole::GroupTitle).toString(), QString());
    QCOMPARE(row.data(StudentRole::Token).toInt(), -1);
    for (int role : {StudentRole::HandUp, StudentRole::Speaking, StudentRole::Spare, StudentRole::MicPassed,
                     StudentRole::MicAnswered, StudentRole::Present})
        QCOMPARE(row.data(role).toBool(), false);
    // -1 stands for nothing known yet. A role without a value would read as 0, so this also shows
    // that the model answers these roles.
    for (int role :
         {StudentRole::HandUpTime, StudentRole::CallState, StudentRole::ReportedValue, StudentRole::RecessState})
        QCOMPARE(row.data(role).toInt(), -1);
    QCOMPARE(row.data(StudentRole::DeviceOrder).toInt(), 0);
    QCOMPARE(row.data(StudentRole::DoneState).toInt(), 0);
    QCOMPARE(row.data(StudentRole::Kind).toInt(), 0);
    QCOMPARE(row.data(StudentRole::Placeholder).toString(), QStringLiteral("-"));
    QVERIFY(!row.data(StudentRole::Unused).isValid());
    QVERIFY(!row.data(512).isValid());
    QVERIFY(!row.data(StudentRole::OfflineHeader).isValid());
}

void TestSqlTreeModel::onlineRow()
{
    loadClass301();
    QJsonObject android = signalFrom(20001, Li, 1006, "online");
    android.insert("dt", 4);
    QJsonObject unknown = signalFrom(20002, Zhang, 1006, "online");
    unknown.insert("dt", 9);
    dispatch({android, unknown});
    const QModelIndex li = student(0, 0);
    QCOMPARE(li.data(StudentRole::Uid).toInt(), 20001);
    QCOMPARE(li.data(StudentRole::Token).toInt(), 0x1a2b3);
    // Device type 4 sorts as 41 while the code role keeps the 4 as sent. Type 9, which the model
    // does not know, sorts as 0.
    QCOMPARE(li.data(StudentRole::DeviceOrder).toInt(), 41);
    QCOMPARE(li.data(StudentRole::DeviceCode).toInt(), 4);
    QCOMPARE(li.data(StudentRole::Present).toBool(), true);
    // A student row gives its group's id as text here, where a header gives the filter marker.
    QCOMPARE(li.data(StudentRole::GroupFilter).toString(),
             QString::number(m_mode->GetStudentRecord(20001).groupId.toInt()));
    QCOMPARE(student(0, 1).data(StudentRole::DeviceOrder).toInt(), 0);
}

// clang-format off
void TestSqlTreeModel::displayNames_data()
{
    // The remark comes first and the name follows in brackets. Equal texts are shown once, and an
    // empty remark leaves the bracketed name alone.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no remark") << "李明" << "" << "(李明)";
    QTest::newRow("same remark") << "李明" << "李明" << "李明";
    QTest::newRow("remark") << "张小红" << "小红" << "小红(张小红)";
}
// clang-format on

void TestSqlTreeModel::displayNames()
{
    QFETCH(QString, name);
    QFETCH(QString, remark);
    QFETCH(QString, shown);
    // Replaces the whole list, so the one student is offline row 0. The remark is read under the
    // key as spelled here; under another key it would not be found.
    m_mode->LoadStudentsData(
        QJsonArray{QJsonObject{{"uid", 30001}, {"name", name}, {"ramarkName", remark}, {"groupId", 5}}});
    QCOMPARE(student(1, 0).data(StudentRole::Name).toString(), shown);
    QCOMPARE(student(1, 0).data(StudentRole::FilterName).toString(), shown);
}

void TestSqlTreeModel::accessors()
{
    loadClass301();
    const QJsonArray groups = m_server.data().classById(301).value("groups").toArray();
    const QJsonObject first = groups.first().toObject();
    // Goes through a variant because toInt() on a JSON value gives 0 for an id beyond the range of
    // int.
    const qint64 firstId = first.value("groupId").toVariant().toLongLong();
    QCOMPARE(m_model->getGroupNameById(firstId), first.value("groupName").toString());
    // An unknown group gets a fixed label to show, while an unknown uid below gets an empty name.
    QCOMPARE(m_model->getGroupNameById(987654321), QStringLiteral("未知分组"));
    QCOMPARE(m_model->getStudentCount(), m_mode->GetStudentCount());
    QCOMPARE(m_model->getStudentName(20001), m_mode->GetStudentRecord(20001).name);
    QCOMPARE(m_model->getStudentName(99999), QString());
    QCOMPARE(m_model->getStudentRecord(20001, 0).uid, 20001);
    const QMap<int, QString> names = m_model->getUidNameMap();
    QCOMPARE(names.size(), m_mode->GetStudents().size());
    QCOMPARE(names.value(20001), m_mode->GetStudentRecord(20001).name);
}

void TestSqlTreeModel::praiseAllFlag()
{
    loadClass301();
    // Praising the whole class marks the roster's praise as for everyone;
    // praising one student clears the mark again.
    m_mode->SetPraiseAll(false);
    m_model->ThumbUpAll();
    QCOMPARE(m_mode->IsPraiseAll(), false); // nobody online, nobody praised
    dispatch({signalFrom(20001, Li, 1006, "online")});
    m_model->ThumbUpAll();
    QCOMPARE(m_mode->IsPraiseAll(), true);
    // The last argument becomes the mark: false for praise of one student, true when the call is
    // part of praising everyone.
    m_model->ThumbUpStudent(20001, 0, false);
    QCOMPARE(m_mode->IsPraiseAll(), false);
    m_model->ThumbUpStudent(20001, 0, true);
    QCOMPARE(m_mode->IsPraiseAll(), true);
}

// The test class is declared in this source file, so its moc output has to be included at the end.
QTEST_MAIN(TestSqlTreeModel)
#include "tst_sqltreemodel.moc"
