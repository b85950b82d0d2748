// Entering a class from the main window against the stand-in server: the
// three requests, the live-class page and the message channel, what every
// failure leaves the teacher with, ten entries in a row, and screenshots of
// the calendar and the entered class for a person to look at.

#include "loglines.h"

#include "activities/quicktest.h"
#include "calendar/form.h"
#include "calendar/kvcourselist.h"
#include "calendar/widget.h"
#include "classroom/chatrowdelegate.h"
#include "classroom/chatwidget.h"
#include "classroom/kvbasicframe.h"
#include "classroom/kvchatmessage.h"
#include "classroom/networktips.h"
#include "classroom/sqltreemodel.h"
#include "classroom/studentrole.h"
#include "classroom/studentinfolist.h"
#include "classroom/studentitemdelegate.h"
#include "classroom/studentrowlayout.h"
#include "classroom/studenttreeview.h"
#include "core/kvanimationtip.h"
#include "core/kvimagehelper.h"
#include "core/videouids.h"
#include "devserver/devpictures.h"
#include "devserver/devserverfixture.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"
#include "video/agoramanager.h"
#include "video/studentviewmanager.h"
#include "busynames.h"
#include "modalanswer.h"
#include "toastlog.h"
#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/rtcfactory.h"
#include "widgetlookup.h"
#include "testsupport.h"

#include "expectnothing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>

namespace {

using WidgetLookup::child;

const QString kCourseInfo = QStringLiteral("course/getname");
const QString kGroups = QStringLiteral("group/classlist");
const QString kStudents = QStringLiteral("group/ClassStudents");
const QString kGifts = QStringLiteral("gift/getGiftList");
constexpr int kWait = 15000;

// Reads the texts of the next message box and closes it with its OK button.
void answerNextBox(QString *texts)
{
    ModalAnswer::next(
        [texts](QWidget *modal) {
            *texts = WidgetLookup::texts(modal);
            ModalAnswer::click(modal, QStringLiteral("pushButton_OK"));
        },
        kWait);
}

bool saveShot(QWidget *widget, const QString &name)
{
    QCoreApplication::processEvents();
    const QString folder = TestSupport::outputFolder() + QStringLiteral("/classroom");
    QDir().mkpath(folder);
    return widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QStringList modelRows(QAbstractItemModel *model)
{
    QStringList rows;
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex header = model->index(group, 0);
        rows << QStringLiteral(" %1 ( %2 )")
                    .arg(header.data(StudentRole::GroupTitle).toString())
                    .arg(model->rowCount(header));
        for (int row = 0; row < model->rowCount(header); ++row)
            rows << QStringLiteral("  ") + model->index(row, 0, header).data(StudentRole::Name).toString();
    }
    return rows;
}

// The largest difference of a colour channel, alpha included, between two
// pictures of one size over the middle half of each side: the rims of round
// avatars blend with what lies under them.
int middleDifference(const QImage &shown, const QImage &expected)
{
    if (shown.size() != expected.size())
        return 255;
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    const QRect middle(a.width() / 4, a.height() / 4, a.width() / 2, a.height() / 2);
    int worst = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

// A picture drawn at `size` as a view draws a pixmap into a rectangle.
QImage drawnAt(const QPixmap &pixmap, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(QPoint(0, 0), size), pixmap);
    return image;
}

// The student list's grey for a student who is not in the class.
QImage greyed(QImage image)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int grey = (11 * qRed(p) + 16 * qGreen(p) + 5 * qBlue(p)) / 32;
            image.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(p)));
        }
    }
    return image;
}

} // namespace

class TestEnterClass : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;
    QTranslator m_translator;
    // Today's first lesson of class 301 (six students in two groups).
    QJsonObject m_lesson;

    LessonRecord record(const QJsonObject &lesson) const
    {
        LessonRecord result;
        result.planId = lesson.value("plan_id").toInt();
        result.classId = lesson.value("class_id").toInt();
        result.courseId = lesson.value("course_id").toInt();
        result.multiPlay = lesson.value("play_mode").toInt() == 1;
        return result;
    }

    int giftSum() { return m_server.data().document().value("giftSum").toVariant().toString().toInt(); }

    static bool onLivePage(KvBasicFrame &frame)
    {
        return frame.isVisible()
            && child<QStackedWidget>(&frame, "stackedWidget")->currentWidget() == child<QWidget>(&frame, "pageMain");
    }

    static bool onCourseList(KvBasicFrame &frame)
    {
        return frame.isVisible()
            && child<QStackedWidget>(&frame, "stackedWidget")->currentWidget()
            == child<QWidget>(&frame, "pageCourseList");
    }

    // Enters the lesson and waits until its page is up and its channel open.
    bool enter(KvBasicFrame &frame, const QJsonObject &lesson)
    {
        const int planId = lesson.value("plan_id").toInt();
        const int openings = m_server.channel().openingRequests(planId).size();
        frame.GoToClassRoom(record(lesson));
        return QTest::qWaitFor([&] { return onLivePage(frame); }, kWait)
            && QTest::qWaitFor([&] { return m_server.channel().openingRequests(planId).size() == openings + 1; },
                               kWait);
    }

    // The window shown, the lesson entered, its class media running.
    bool enterWithMedia(KvBasicFrame &frame)
    {
        frame.show();
        return QTest::qWaitForWindowExposed(&frame) && enter(frame, m_lesson)
            && QTest::qWaitFor([&] { return frame.isMediaStarted(); }, kWait);
    }

    static bool leave(KvBasicFrame &frame)
    {
        QTest::mouseClick(child<QPushButton>(&frame, "btnClose"), Qt::LeftButton);
        return onCourseList(frame);
    }

    static bool busyNameFree() { return BusyNames::isFree(QStringLiteral("GoToCourseList")); }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
        for (const QJsonObject &lesson : m_server.data().lessons()) {
            if (m_server.data().lessonDate(lesson) == QDate::currentDate()
                && lesson.value("start_time").toString() == QLatin1String("08:00-09:30"))
                m_lesson = lesson;
        }
        QCOMPARE(m_lesson.value("class_id").toInt(), 301);
    }

    void init() { m_server.resetHttp(); }

    // clang-format off
    void titleOfTheCourseInformation_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("sectionName");
        QTest::addColumn<QString>("title");
        QTest::newRow("class and section") << "三年级2班" << "第3章第2课时" << "Maths Class 三年级2  Current section: 32";
        QTest::newRow("plain") << "Group A" << "Unit 4" << "Maths Class Group A  Current section: Unit 4";
        QTest::newRow("empty") << "" << "" << "Maths Class   Current section: ";
    }
    // clang-format on

    void titleOfTheCourseInformation()
    {
        QFETCH(QString, className);
        QFETCH(QString, sectionName);
        QFETCH(QString, title);
        QCOMPARE(KvBasicFrame::classTitleText(QStringLiteral("Maths"), className, sectionName), title);
    }

    // The whole road: calendar, card, class page, channel; then back.
    void enterAClassFromItsCard()
    {
        QVERIFY(m_translator.load(TestSupport::programFolder() + QStringLiteral("/OrbelClient.qm")));
        QCoreApplication::installTranslator(&m_translator);
        const int planId = m_lesson.value("plan_id").toInt();

        KvBasicFrame frame;
        frame.GoToCourseList();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Widget *calendar = frame.courseList()->calendarPage();
        auto *list = child<QListWidget>(calendar, "listWidgetCalender");
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, kWait);
        QCOMPARE(calendar->findChild<QComboBox *>(QStringLiteral("comboBoxCalender"))->currentText(),
                 QDate::currentDate().toString("yyyy-MM"));
        auto *first = qobject_cast<Form *>(list->itemWidget(list->item(0)));
        QCOMPARE(first->record().planId, planId);
        const auto picturesShown = [list] {
            for (int row = 0; row < list->count(); ++row) {
                if (qobject_cast<Form *>(list->itemWidget(list->item(row)))->record().picture.isNull())
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(picturesShown(), kWait);
        QVERIFY(saveShot(&frame, QStringLiteral("calendar")));

        QSignalSpy title(&frame, &KvBasicFrame::classTitleName);
        QTest::mouseClick(first->findChild<QPushButton *>(QStringLiteral("pushButtonStartClass")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(onLivePage(frame), kWait);

        // Course title, groups and students, in that order of requests.
        QCOMPARE(m_server.http().hits(kCourseInfo), 1);
        QCOMPARE(m_server.http().lastParams(kCourseInfo).value("planId").toInt(), planId);
        QCOMPARE(m_server.http().hits(kGroups), 1);
        QCOMPARE(m_server.http().lastParams(kGroups).value("classId").toInt(), 301);
        QCOMPARE(m_server.http().hits(kStudents), 1);
        const QJsonObject course = m_server.data().courseById(m_lesson.value("course_id").toInt());
        const QString expectedTitle = KvBasicFrame::classTitleText(course.value("courseName").toString(),
                                                                   m_lesson.value("class_name").toString(),
                                                                   m_lesson.value("section_name").toString());
        QCOMPARE(frame.classTitle(), expectedTitle);
        QVERIFY(expectedTitle.startsWith(course.value("courseName").toString()));
        QCOMPARE(child<QLabel>(&frame, "labelTitle")->text(), expectedTitle);
        QVERIFY(child<QLabel>(&frame, "labelTitle")->isVisible());
        QCOMPARE(title.count(), 1);
        QCOMPARE(TzGlobalValue::GetPlanId(), planId);
        QCOMPARE(TzGlobalValue::GetClassId(), 301);
        QCOMPARE(TzGlobalValue::GetUserType(), 4);
        QCOMPARE(TzGlobalValue::GetTeacherId(), 10001);

        TzWebsocketMode *roster = TzWebsocketMode::instance();
        QCOMPARE(roster->GetStudentGroups().size(), 2);
        QCOMPARE(roster->GetOfflineCount(), 6);
        QTreeView *tree = frame.studentInfoList()->studentTreeView();
        // The roster model, through the panel's sorting filter.
        auto *filter = qobject_cast<QSortFilterProxyModel *>(tree->model());
        QVERIFY(filter);
        QCOMPARE(filter->sourceModel(), static_cast<QAbstractItemModel *>(SqlTreeModel::instance()));
        const QStringList rows = modelRows(tree->model());
        QCOMPARE(rows.size(), 4 + 6);
        // A remark that is the name shows the name alone.
        QVERIFY2(rows.contains(QStringLiteral("  李明")), qPrintable(rows.join('\n')));
        QVERIFY2(rows.contains(QStringLiteral("  洋洋(刘洋)")), qPrintable(rows.join('\n')));

        // The channel opens for the plan; before the class starts nobody may
        // raise a hand and the chat is in its normal mode.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.channel().openingRequests(planId).size(), 1, kWait);
        const QJsonObject opening =
            QJsonDocument::fromJson(m_server.channel().openingRequests(planId).first()).object();
        QCOMPARE(opening.value("PlanId").toVariant().toInt(), planId);
        QCOMPARE(opening.value("UserIdFrom").toVariant().toInt(), 10001);
        const QJsonObject forbid = m_server.http().lastParams(QStringLiteral("message/add"));
        QCOMPARE(forbid.value("content").toString(), QStringLiteral("disable_all"));
        // Ticking the box tells the class, and so does the panel's slot run after it.
        QCOMPARE(m_server.http().hits(QStringLiteral("message/add")), 2);
        QVERIFY(!frame.studentInfoList()->forbidHandsUpCheckBox()->isEnabled());
        QVERIFY(frame.studentInfoList()->forbidHandsUpCheckBox()->isChecked());
        QVERIFY(frame.getSheetMode());
        QVERIFY(frame.quickTest() && !frame.quickTest()->isVisible());

        // A class the teacher has not started: the media start after 3 s.
        QVERIFY(!frame.isMediaStarted());
        QTRY_VERIFY_WITH_TIMEOUT(frame.isMediaStarted(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(frame.flowerCount(), giftSum(), kWait);

        // Two students come online and one sends flowers.
        m_server.sendStudentSignal(planId, 20001, 1006, QStringLiteral("online"));
        m_server.sendStudentSignal(planId, 20004, 1006, QStringLiteral("online"));
        QTRY_COMPARE_WITH_TIMEOUT(roster->GetOnlineCount(), 2, kWait);
        m_server.sendStudentSignal(planId, 20001, 1040, QStringLiteral(R"({"gift":"FLOWER","number":3})"));
        QTRY_COMPARE_WITH_TIMEOUT(frame.flowerCount(), giftSum() + 3, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(frame.chatWidget()->lineCount() >= 3, kWait);
        frame.resize(1400, 860);
        QTRY_COMPARE(frame.size(), QSize(1400, 860));
        QVERIFY(saveShot(&frame, QStringLiteral("live_class")));
        frame.onUpdateNetQuality(5);
        QVERIFY(frame.networkTips()->isVisible());
        QVERIFY(saveShot(frame.networkTips(), QStringLiteral("network_tip")));
        frame.onUpdateNetQuality(1);

        QVERIFY(leave(frame));
        QVERIFY(!frame.isMediaStarted());
        QVERIFY(child<QLabel>(&frame, "labelTitle")->isHidden());
        QCOMPARE(frame.classTitle(), QString());
        QVERIFY(busyNameFree());
        QCoreApplication::removeTranslator(&m_translator);
    }

    // What the teacher sees of the students: the list's avatar of a student
    // who is in, the grey avatar of one who is not, and the avatar of a
    // student's chat line are the pictures the server serves for them, not
    // the default one. The class list names pictures by file name, the
    // channel by address.
    void studentPicturesAreTheServedOnes()
    {
        const int planId = m_lesson.value("plan_id").toInt();
        KvBasicFrame frame;
        frame.resize(1400, 860);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(enter(frame, m_lesson));
        QCOMPARE(TzWebsocketMode::instance()->GetStudentRecord(20001).thumb, QStringLiteral("student_20001.png"));
        m_server.sendStudentSignal(planId, 20001, 1006, QStringLiteral("online"));
        QTRY_VERIFY_WITH_TIMEOUT(!TzWebsocketMode::instance()->GetUidTokens(20001).isEmpty(), kWait);

        const auto served = [](const QString &file) {
            return QPixmap::fromImage(QImage::fromData(DevPictures::picture(file)));
        };
        const QImage defaultRow =
            KvImageHelper::GetRoundPixmap(KvImageHelper::GetDefaultPixmap(), 0, 30, Qt::white).toImage();
        const QImage inRow = KvImageHelper::GetRoundPixmap(served("student_20001.png"), 0, 30, Qt::white).toImage();
        const QImage outRow = greyed(
            KvImageHelper::GetRoundPixmap(served("student_20002.png"), 0, 30, Qt::white).toImage());
        QVERIFY(!defaultRow.isNull());
        QVERIFY2(middleDifference(inRow, defaultRow) > 40, "the served picture looks like the default one");
        QVERIFY2(middleDifference(outRow, greyed(defaultRow)) > 40, "the served picture looks like the default one");

        StudentTreeView *tree = frame.studentInfoList()->studentTreeView();
        const auto rowAvatar = [tree](int uid) {
            QAbstractItemModel *model = tree->model();
            for (int group = 0; group < model->rowCount(); ++group) {
                const QModelIndex header = model->index(group, 0);
                for (int row = 0; row < model->rowCount(header); ++row) {
                    const QModelIndex index = model->index(row, 0, header);
                    if (index.data(StudentRole::Uid).toInt() != uid)
                        continue;
                    const QRect avatar = tree->itemDelegate()
                                             ->rowLayout(index, tree->visualRect(index),
                                                         StudentRowData::fromIndex(index))
                                             .avatar;
                    return avatar.isEmpty() ? QImage() : tree->viewport()->grab(avatar).toImage();
                }
            }
            return QImage();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(middleDifference(rowAvatar(20001), inRow) <= 8,
                                  "the row of a student who is in does not show the served picture", kWait);
        QTRY_VERIFY2_WITH_TIMEOUT(middleDifference(rowAvatar(20002), outRow) <= 8,
                                  "the row of a student who is not in does not show the served picture, greyed", kWait);

        // The list has the picture now; the chat shows it from there.
        const QString text = QStringLiteral("老师，我的头像对吗？");
        QVERIFY(
            !m_server.channel()
                 .acceptMessage(QJsonObject{{"plan_id", planId},
                                            {"user_from_id", 20001},
                                            {"user_from_token", m_server.data().studentByUid("20001").value("token")},
                                            {"message_type", "text"},
                                            {"type", 1},
                                            {"content", text}},
                                6)
                 .isEmpty());
        ChatWidget *chat = frame.chatWidget();
        auto *list = child<QListWidget>(chat, "listWidget");
        QListWidgetItem *line = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int row = 0; row < list->count() && !line; ++row) {
                    if (list->item(row)->data(ChatRowDelegate::TextRole).toString() == text)
                        line = list->item(row);
                }
                return line != nullptr;
            }(),
            kWait);
        QCOMPARE(line->data(ChatRowDelegate::KindRole).toInt(), int(KvChatMessage::OtherRow));
        const QRect avatar = QRect(10, 5, 47, 47).translated(list->visualItemRect(line).topLeft());
        QVERIFY(list->viewport()->rect().contains(avatar));
        const QImage chatAvatar = list->viewport()->grab(avatar).toImage();
        const QImage expected = drawnAt(KvChatMessage::roundAvatar(served("student_20001.png")), avatar.size());
        const QImage chatDefault = drawnAt(QPixmap(QStringLiteral(":/img/chat/default.png")), avatar.size());
        QVERIFY2(middleDifference(expected, chatDefault) > 40, "the served picture looks like the chat's default");
        QVERIFY2(middleDifference(chatAvatar, expected) <= 8,
                 qPrintable(QStringLiteral("the chat line does not show the served picture (off by %1)")
                                .arg(middleDifference(chatAvatar, expected))));

        QVERIFY(saveShot(&frame, QStringLiteral("student_pictures")));
        QVERIFY(leave(frame));
    }

    // clang-format off
    void aRecordWithoutIdsStaysOnTheCalendar_data()
    {
        QTest::addColumn<int>("planId");
        QTest::addColumn<int>("classId");
        QTest::addColumn<int>("courseId");
        QTest::addColumn<bool>("result");
        QTest::newRow("no id") << 0 << 0 << 0 << false;
        QTest::newRow("negative ids") << -1 << -5 << 0 << false;
        QTest::newRow("plan only") << 7001 << 0 << 0 << true;
        QTest::newRow("no course") << 7001 << 301 << 0 << true;
    }
    // clang-format on

    void aRecordWithoutIdsStaysOnTheCalendar()
    {
        QFETCH(int, planId);
        QFETCH(int, classId);
        QFETCH(int, courseId);
        QFETCH(bool, result);
        KvBasicFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        LessonRecord lesson;
        lesson.planId = planId;
        lesson.classId = classId;
        lesson.courseId = courseId;
        QString box;
        answerNextBox(&box);
        QCOMPARE(frame.GoToClassRoom(lesson), result);
        QVERIFY2(box.contains(QStringLiteral("Id错误")) && box.contains(QStringLiteral("错误")), qPrintable(box));
        QVERIFY(onCourseList(frame));
        QCOMPARE(m_server.http().hits(kCourseInfo), 0);
        TestSupport::expectNothingFor(100);
        QVERIFY(!frame.isMediaStarted());
    }

    // clang-format off
    void aFailedRequestLeavesAUsablePage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("live");
        QTest::newRow("course refused") << kCourseInfo << 0 << "The title is not available" << true;
        QTest::newRow("course server error") << kCourseInfo << 500 << "The title is not available" << true;
        QTest::newRow("groups refused") << kGroups << 0 << "学生分组信息初始化失败。" << true;
        QTest::newRow("groups server error") << kGroups << 500 << "学生分组信息初始化失败。" << true;
        QTest::newRow("students refused") << kStudents << 0 << "学生信息初始化失败。" << false;
        QTest::newRow("students server error") << kStudents << 500 << "学生信息初始化失败。" << false;
        // Its attempts take longer than the 3 s to the media start.
        QTest::newRow("students after the media start") << kStudents << -1 << "学生信息初始化失败。" << false;
    }
    // clang-format on

    void aFailedRequestLeavesAUsablePage()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, live);
        const DevFault fault = status > 0 ? DevFault::httpStatus(status)
            : status == 0                 ? DevFault::appError(2001, QStringLiteral("课程不存在"))
                                          : DevFault::lateStatus(1200, 500);
        m_server.http().injectFault(path, fault, -1);

        KvBasicFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QString box;
        answerNextBox(&box);
        QVERIFY(frame.GoToClassRoom(record(m_lesson)));
        rtc::LocalRtcEngine *engine = rtc::localRtcEngine();
        QVERIFY(engine);
        if (status < 0) {
            QTRY_VERIFY_WITH_TIMEOUT(frame.isMediaStarted(), kWait);
            QVERIFY(engine->isLastmileTestOn());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!box.isEmpty(), kWait);
        QVERIFY2(box.contains(message), qPrintable(box));
        if (!live && status < 0) {
            // The media that had started are stopped again, the network test with them.
            QTRY_VERIFY_WITH_TIMEOUT(onCourseList(frame), kWait);
            QVERIFY(!frame.isMediaStarted());
            QVERIFY(!engine->isLastmileTestOn());
        }
        if (live) {
            QTRY_VERIFY_WITH_TIMEOUT(onLivePage(frame), kWait);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(onCourseList(frame), kWait);
            if (!status) {
                // No class media for a class that never came.
                TestSupport::expectNothingFor(3500);
                QVERIFY(!frame.isMediaStarted());
            }
        }
        QCOMPARE(frame.classTitle().isEmpty(), path == kCourseInfo || !live);
        QTRY_VERIFY_WITH_TIMEOUT(busyNameFree(), kWait);
        m_server.http().clearFaults();
        if (live)
            QVERIFY(leave(frame));
    }

    // A class without groups or students: the server's "no data" is no error.
    void anEmptyClassIsEntered()
    {
        m_server.http().injectFault(kGroups, DevFault::appError(3002, QStringLiteral("暂无数据")), -1);
        m_server.http().injectFault(kStudents, DevFault::appError(3002, QStringLiteral("暂无数据")), -1);
        KvBasicFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        int boxes = 0;
        ModalAnswer::next(
            [&boxes](QWidget *modal) {
                ++boxes;
                modal->close();
            },
            2000);
        QVERIFY(frame.GoToClassRoom(record(m_lesson)));
        QTRY_VERIFY_WITH_TIMEOUT(onLivePage(frame), kWait);
        TestSupport::expectNothingFor(300);
        QCOMPARE(boxes, 0);
        QCOMPARE(TzWebsocketMode::instance()->GetStudentGroups().size(), 0);
        QCOMPARE(TzWebsocketMode::instance()->GetStudentCount(), 0);
        QCOMPARE(modelRows(SqlTreeModel::instance()),
                 QStringList({" Online ( 0 )", " Offline ( 0 )", " Assistant ( 0 )", " Tourist ( 0 )"}));
        QVERIFY(busyNameFree());
        QVERIFY(leave(frame));
    }

    // While one class loads, another entry makes no request and leaves the
    // window as the running load has it.
    void aSecondEntryWaitsForTheFirst()
    {
        m_server.http().injectFault(kStudents, DevFault::delay(1500), 1);
        KvBasicFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.GoToClassRoom(record(m_lesson)));
        QVERIFY(!frame.isVisible());
        QVERIFY(!busyNameFree());
        QVERIFY(frame.GoToClassRoom(record(m_lesson)));
        QVERIFY(!frame.isVisible());
        QCOMPARE(m_server.http().hits(kCourseInfo), 1);
        QTRY_VERIFY_WITH_TIMEOUT(onLivePage(frame), kWait);
        QCOMPARE(m_server.http().hits(kStudents), 1);
        QVERIFY(busyNameFree());
        QVERIFY(leave(frame));
    }

    // An entry refused while another class loads still fades the window in
    // and starts the class media 3 s later.
    void aRefusedEntryStillFadesInAndStartsTheMedia()
    {
        m_server.http().injectFault(kStudents, DevFault::delay(6000), 1);
        KvBasicFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.GoToClassRoom(record(m_lesson)));
        // The first entry's fade and media start are over, its students not there yet.
        QTRY_VERIFY_WITH_TIMEOUT(frame.isMediaStarted() && frame.windowOpacity() == 1.0, kWait);
        rtc::LocalRtcEngine *engine = rtc::localRtcEngine();
        QVERIFY(engine && engine->isLastmileTestOn());
        // Stopped here, so that the second entry's media start shows.
        AgoraManager::instance()->endClassSession();
        QVERIFY(!busyNameFree());
        QVERIFY(frame.GoToClassRoom(record(m_lesson)));
        QVERIFY(frame.windowOpacity() < 0.5);
        QVERIFY(!frame.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(engine->isLastmileTestOn(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(onLivePage(frame), kWait);
        QCOMPARE(m_server.http().hits(kCourseInfo), 1);
        QVERIFY(leave(frame));
    }

    // Back on the course list, the window is hidden and shown again a second
    // later, which repaints the frameless window; a window hidden meanwhile
    // shows again too.
    void theCourseListShowsTheWindowAgainASecondLater()
    {
        KvBasicFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.GoToCourseList();
        frame.hide();
        QTRY_VERIFY_WITH_TIMEOUT(frame.isVisible(), kWait);
        QVERIFY(onCourseList(frame));
    }

    // The channel drops and the teacher leaves the class before the
    // reconnect question comes: no question about a class that was left.
    void noReconnectQuestionOnceTheClassIsLeft()
    {
        KvBasicFrame frame;
        QVERIFY(enterWithMedia(frame));
        ToastLog toasts(&frame);
        m_server.channel().setHandshake(DevChannelServer::Handshake::Refuse);
        m_server.channel().dropConnections(m_lesson.value("plan_id").toInt());
        QTRY_VERIFY_WITH_TIMEOUT(toasts.texts().contains(QStringLiteral("websocket error, disconnected!")), kWait);
        QString question;
        ModalAnswer::next(
            [&question](QWidget *modal) {
                question = WidgetLookup::texts(modal);
                modal->close();
            },
            4000);
        QVERIFY(leave(frame));
        TestSupport::expectNothingFor(3000);
        m_server.channel().setHandshake(DevChannelServer::Handshake::Accept);
        QVERIFY2(question.isEmpty(), qPrintable(question));
        QVERIFY(onCourseList(frame));
    }

    // The channel drops and comes back before the reconnect question is
    // due: no question over a class that goes on.
    void noReconnectQuestionOnceTheChannelIsBack()
    {
        KvBasicFrame frame;
        QVERIFY(enterWithMedia(frame));
        ToastLog toasts(&frame);
        // As the channel client tells it, sooner than the server's own
        // reconnection would come.
        TzWebsocketMode *mode = TzWebsocketMode::instance();
        emit mode->emitConnectTip(QStringLiteral("disconnect"), 0, 0);
        QTRY_VERIFY(toasts.texts().contains(QStringLiteral("websocket error, disconnected!")));
        emit mode->emitConnectTip(QStringLiteral("reconnect"), 0, 0);
        QString question;
        ModalAnswer::next(
            [&question](QWidget *modal) {
                question = WidgetLookup::texts(modal);
                modal->close();
            },
            3000);
        TestSupport::expectNothingFor(3000);
        QVERIFY2(question.isEmpty(), qPrintable(question));
        QVERIFY(onLivePage(frame));
        QVERIFY(leave(frame));
    }

    // A search word and a group chosen in one class do not carry over: the
    // class entered next shows every one of its students.
    void theNextClassShowsEveryStudent()
    {
        QJsonObject other;
        for (const QJsonObject &lesson : m_server.data().lessons()) {
            if (lesson.value("class_id").toInt() == 302)
                other = lesson;
        }
        QVERIFY(!other.isEmpty());
        const auto studentRows = [](QAbstractItemModel *model) {
            const QStringList rows = modelRows(model);
            return int(
                std::count_if(rows.cbegin(), rows.cend(), [](const QString &row) { return row.startsWith("  "); }));
        };
        KvBasicFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        StudentTreeView *tree = frame.studentInfoList()->studentTreeView();
        QLineEdit *search = frame.studentInfoList()->searchEdit();

        QVERIFY(enter(frame, m_lesson));
        TzWebsocketMode *roster = TzWebsocketMode::instance();
        QCOMPARE(studentRows(tree->model()), roster->GetStudentCount());
        search->setText(QStringLiteral("李"));
        tree->setFilterGroupWord(roster->GetStudentGroups().first().groupId);
        QCOMPARE(studentRows(tree->model()), 1);
        QVERIFY(leave(frame));

        QVERIFY(enter(frame, other));
        QCOMPARE(TzGlobalValue::GetClassId(), 302);
        QVERIFY(roster->GetStudentCount() > 1);
        QCOMPARE(studentRows(tree->model()), roster->GetStudentCount());
        QCOMPARE(search->text(), QString());
        QVERIFY(leave(frame));
    }

    // What was folded in a class is not carried into the next entry: the
    // right column shows, as its arrow says, and both panels open, half and
    // half, each arrow offering to fold its panel.
    void aClassEnteredAgainLooksAsItsArrowsSay()
    {
        KvBasicFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto *splitter = child<QSplitter>(&frame, "splitter");
        const auto halfAndHalf = [splitter] {
            const int usable = splitter->height() - 2;
            return usable > 100 && splitter->sizes() == QList<int>({usable / 2, usable - usable / 2});
        };
        const QMap<QString, QPushButton *> arrows{
            {"column", child<QPushButton>(&frame, "btnExpandCollapse")},
            {"chat", child<QPushButton>(frame.chatWidget(), "btnExpandCollapse")},
            {"students", child<QPushButton>(frame.studentInfoList(), "btnExpandCollapse")}};
        // What shows that the arrows do not say.
        const auto mismatches = [&frame, &arrows] {
            QStringList found;
            for (auto arrow = arrows.cbegin(); arrow != arrows.cend(); ++arrow) {
                if (arrow.value()->property("state").toString() != QLatin1String("collapse"))
                    found << arrow.key() + QStringLiteral("'s arrow offers to unfold");
            }
            for (const char *name : {"frame_right", "splitter", "widgetStudentList", "widgetChat"}) {
                if (!child<QWidget>(&frame, name)->isVisible())
                    found << QString::fromLatin1(name) + QStringLiteral(" hidden");
            }
            for (QWidget *panel :
                 {static_cast<QWidget *>(frame.chatWidget()), static_cast<QWidget *>(frame.studentInfoList())}) {
                if (child<QWidget>(panel, "widget_container")->isHidden())
                    found << panel->objectName() + QStringLiteral(" folded");
            }
            return found.join(QLatin1String(", "));
        };
        QVERIFY(enter(frame, m_lesson));
        QTRY_VERIFY_WITH_TIMEOUT(halfAndHalf(), kWait);
        // Each round folds what it names, leaves and enters the lesson again.
        const QList<QStringList> rounds{{"column"}, {"chat"}, {"students"}, {"chat", "students", "column"}};
        for (const QStringList &folded : rounds) {
            const QString round = QStringLiteral("after folding ") + folded.join(QLatin1String(", ")) + ": ";
            for (const QString &arrow : folded) {
                QTest::mouseClick(arrows.value(arrow), Qt::LeftButton);
                QCOMPARE(arrows.value(arrow)->property("state").toString(), QStringLiteral("expand"));
            }
            QVERIFY(leave(frame));
            QVERIFY(enter(frame, m_lesson));
            const QString mismatch = mismatches();
            QVERIFY2(mismatch.isEmpty(), qPrintable(round + mismatch));
            QVERIFY2(QTest::qWaitFor(halfAndHalf, kWait), qPrintable(round + QStringLiteral("the panels not halved")));
            QVERIFY(splitter->handle(1)->isEnabled());
        }
        QVERIFY(saveShot(child<QWidget>(&frame, "pageMain"), QStringLiteral("entered-again")));
        // The first click on the column's arrow folds it.
        QTest::mouseClick(arrows.value("column"), Qt::LeftButton);
        QVERIFY(child<QWidget>(&frame, "frame_right")->isHidden());
        QVERIFY(leave(frame));
    }

    // Ten entries and exits in a row: no widget is left behind and every
    // signal still reaches its slot exactly once.
    void tenEntriesInARow()
    {
        const QJsonObject other = m_server.data().lessonByPlanId(m_lesson.value("plan_id").toInt() + 2);
        QVERIFY(!other.isEmpty());
        KvBasicFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QList<int> widgetCounts;
        for (int round = 0; round < 10; ++round) {
            // Two classes by turns: the channel changes plan every time.
            QVERIFY(enter(frame, round % 2 ? other : m_lesson));
            QVERIFY(leave(frame));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Notices about the devices close themselves: they do not count.
            const QWidgetList widgets = QApplication::allWidgets();
            widgetCounts << int(std::count_if(widgets.begin(), widgets.end(), [](QWidget *widget) {
                return !qobject_cast<KvAnimationTip *>(widget->window());
            }));
        }
        QCOMPARE(widgetCounts, QVector<int>(10, widgetCounts.first()).toList());

        // The other class: nothing of this test process is in its history.
        QVERIFY(enter(frame, other));
        const int planId = other.value("plan_id").toInt();
        TzWebsocketMode *roster = TzWebsocketMode::instance();
        LogLines log;
        const auto once = [&log](const char *line) { return log.count(QLatin1String(line)) == 1; };

        emit roster->listChanged();
        QVERIFY(once("--onRefreshStudentList--"));
        log.clear();
        emit roster->studentHandsup();
        QVERIFY(once("--onRefreshStudentList--"));
        log.clear();
        emit roster->forceStopHandsUpStatus(20001, 1);
        QVERIFY(once("--onRefreshStudentList--"));
        log.clear();
        QSignalSpy stopSignals(SqlTreeModel::instance(), &SqlTreeModel::agora_noneed_rejoin);
        emit roster->forceStopSpeakingStatus(20001, 1);
        QCOMPARE(stopSignals.count(), 1);
        QVERIFY(once("--onRefreshStudentList--"));
        log.clear();
        emit roster->openSpeaking(VideoUid::Teacher);
        QVERIFY(once("onOpenSpeeking uid:"));
        emit roster->stopSpeaking(20002);
        QVERIFY(once("OnStopSpeaking uid:"));
        // A student put out of the speaking list loses the tile.
        emit roster->openSpeaking(20002);
        QVERIFY(StudentViewManager::instance()->findView(20002));
        emit roster->forceRemoveFromSpeaking(20002);
        QTRY_VERIFY(!StudentViewManager::instance()->findView(20002));
        const int toasts = frame.findChildren<KvAnimationTip *>().size();
        emit roster->emitConnectTip(QStringLiteral("exceed"), 20001, 1);
        QCOMPARE(frame.findChildren<KvAnimationTip *>().size(), toasts + 1);
        QSignalSpy changes(SqlTreeModel::instance(), &QAbstractItemModel::dataChanged);
        emit roster->updateOffline(0, 0);
        QCOMPARE(changes.count(), 1);

        // From the server: one student online is one row and one chat line;
        // three flowers are three.
        ChatWidget *chat = frame.chatWidget();
        const auto linesAbout = [chat](const QString &name) {
            int found = 0;
            for (int row = 0; row < chat->lineCount(); ++row)
                found += chat->lineText(row).contains(name);
            return found;
        };
        QTRY_COMPARE_WITH_TIMEOUT(frame.flowerCount(), giftSum(), kWait);
        m_server.sendStudentSignal(planId, 20011, 1006, QStringLiteral("online"));
        m_server.sendStudentSignal(planId, 20011, 1040, QStringLiteral(R"({"gift":"FLOWER","number":3})"));
        QTRY_COMPARE_WITH_TIMEOUT(frame.flowerCount(), giftSum() + 3, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(linesAbout(QStringLiteral("周杰")), 1, kWait);
        // Batches of chat lines go out every 200 ms: a second copy would be there by now.
        TestSupport::expectNothingFor(500);
        QCOMPARE(linesAbout(QStringLiteral("周杰")), 1);
        QCOMPARE(roster->GetOnlineCount(), 1);
        QCOMPARE(modelRows(SqlTreeModel::instance()).first(), QStringLiteral(" Online ( 1 )"));
        QCOMPARE(frame.flowerCount(), giftSum() + 3);
        QVERIFY(leave(frame));
    }
};

QTEST_MAIN(TestEnterClass)
#include "tst_enterclass.moc"
