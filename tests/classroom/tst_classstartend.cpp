// Starting and ending a class from the main window against the stand-in
// server and the engine of this machine (with its test camera): the
// requests in order, the class channel, the teacher's moving picture, the
// clock; students given the floor get tiles and lose them again; the two
// layouts with their tiles re-bound; what every failure leaves. Screenshots
// of both layouts for a person to look at.

#include "loglines.h"

#include "classroom/chatwidget.h"
#include "classroom/kvbasicframe.h"
#include "classroom/sqltreemodel.h"
#include "classroom/studentitemdelegate.h"
#include "classroom/studentrole.h"
#include "classroom/studentrowlayout.h"
#include "classroom/studentinfolist.h"
#include "core/kvanimationtip.h"
#include "core/videouids.h"
#include "devserver/devserverfixture.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"
#include "video/agoramanager.h"
#include "video/agorarenderview.h"
#include "video/pagegallery.h"
#include "video/pagespeaker.h"
#include "video/studentviewmanager.h"
#include "modalanswer.h"
#include "picturecheck.h"
#include "widgetlookup.h"
#include "testsupport.h"
#include "x11windows.h"

#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/rtcfactory.h"

#include "expectnothing.h"
#include "paintnow.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

using WidgetLookup::child;

constexpr int kWait = 15000;
const int Teacher = VideoUid::Teacher;

// The texts of the last modal box answered.
QString s_boxTexts;

// Answers the next modal box with `button`, keeping its texts.
void answerNextBox(const QString &button = QStringLiteral("pushButton_OK"))
{
    s_boxTexts.clear();
    ModalAnswer::next(
        [button](QWidget *modal) {
            s_boxTexts = WidgetLookup::texts(modal);
            ModalAnswer::click(modal, button);
        },
        kWait);
}

QWidget *videoFrameOf(AgoraRenderView *tile)
{
    return tile ? tile->findChild<QWidget *>(QStringLiteral("frameMain")) : nullptr;
}

AgoraRenderView *tileOf(int uid)
{
    return StudentViewManager::instance()->findView(uid);
}

} // namespace

class TestClassStartEnd : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;
    QJsonObject m_lesson;
    int m_planId = 0;
    KvBasicFrame *m_frame = nullptr;
    rtc::LocalRtcEngine *m_engine = nullptr;
    // The requests of the class as they reach the server: endpoint paths,
    // and "type content" for the classroom commands.
    QStringList m_requests;

    QPushButton *startButton() const { return child<QPushButton>(m_frame, "btnStartClass"); }
    QPushButton *exitButton() const { return child<QPushButton>(m_frame, "btnExitClass"); }
    QString clock() const { return child<QLabel>(m_frame, "label_time")->text(); }
    // The clock shows a running class: a valid time of at least one second.
    // A loaded machine may pass the first second between two looks at it.
    bool clockRuns() const
    {
        const QTime shown = QTime::fromString(clock(), QStringLiteral("hh:mm:ss"));
        return shown.isValid() && shown > QTime(0, 0);
    }
    PageSpeaker *speakerPage() const { return child<PageSpeaker>(m_frame, "pageSpeaker"); }
    PageGallery *galleryPage() const { return child<PageGallery>(m_frame, "pageGallery"); }
    QWidget *currentPage() const { return child<QStackedWidget>(m_frame, "stackedLayoutMode")->currentWidget(); }

    QStringList commandsSince(int first) const { return m_requests.mid(first); }

    QString tokenOf(int uid)
    {
        return m_server.data().studentByUid(QString::number(uid)).value("token").toString().left(5);
    }

    void studentSignal(int uid, int type, const QString &content)
    {
        m_server.sendStudentSignal(m_planId, uid, type, content);
    }

    static bool isOnline(int uid)
    {
        for (const OnlineRecord &record : TzWebsocketMode::instance()->GetOnlineUidTokens()) {
            if (record.uid() == uid)
                return true;
        }
        return false;
    }

    // The student comes online, raises a hand and is given the floor as the
    // student panel's menu gives it; the student's device joins the video.
    bool giveTheFloor(int uid)
    {
        if (!isOnline(uid)) {
            studentSignal(uid, 1006, QStringLiteral("online"));
            if (!QTest::qWaitFor([&] { return isOnline(uid); }, kWait))
                return false;
        }
        studentSignal(uid, 1002, QStringLiteral("ask"));
        const UidToken key(uid, tokenOf(uid).toInt(nullptr, 16));
        if (!QTest::qWaitFor([&] { return TzWebsocketMode::instance()->GetOnlineRecord(key).handUp == 1; }, kWait))
            return false;
        TzHttpFnc::instance()->SendSpeakingSignal(uid, tokenOf(uid), QStringLiteral("agree"));
        if (!QTest::qWaitFor([&] { return tileOf(uid) != nullptr; }, kWait))
            return false;
        // The device joins: the server hears of its camera, its picture comes.
        const int joined = m_requests.size();
        m_engine->addRemoteUser(rtc::uid_t(uid));
        const auto told = [&] {
            for (const QString &request : m_requests.mid(joined)) {
                if (request.startsWith(QLatin1String("1103 ")) && request.contains(QString::number(uid)))
                    return true;
            }
            return false;
        };
        return QTest::qWaitFor([&] { return told() && !m_engine->remoteFrame(rtc::uid_t(uid)).isNull(); }, kWait);
    }

    bool isSpeaking(int uid) const { return TzWebsocketMode::instance()->GetSpeakingToken(uid) != -1; }

    QImage grabWindow() const
    {
        QCoreApplication::processEvents();
        return m_frame->screen()->grabWindow(m_frame->winId()).toImage();
    }

    QRect areaOf(QWidget *widget) const
    {
        return QRect(widget->mapTo(m_frame, QPoint(0, 0)), widget->size()).adjusted(4, 4, -4, -4);
    }

    // The tile shows a picture (not its plain grey) that changes.
    bool showsMovingVideo(AgoraRenderView *tile) const
    {
        if (!tile)
            return false;
        // Measured where the tile is: students' tiles coming with the
        // class's history move it, and the picture must change in one place.
        QRect area;
        QImage first;
        return QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                const QRect now = areaOf(tile);
                const QImage shot = grabWindow();
                const bool picture = PictureCheck::distinctColours(shot, now) > 6;
                if (now != area || !picture || first.isNull()) {
                    area = now;
                    first = picture ? shot : QImage();
                    return false;
                }
                return shot.copy(area) != first.copy(area);
            },
            kWait);
    }

    // The engine draws the uid's stream into this tile's video frame.
    bool isBound(AgoraRenderView *tile) const
    {
        if (!tile)
            return false;
        const qint64 stream = tile->uid() == Teacher ? rtc::VideoCanvasRenderer::LocalStream : qint64(tile->uid());
        return m_engine->renderer()->canvasWidget(stream) == videoFrameOf(tile);
    }

    // Enters the class and waits for its page, its channel and the
    // teacher's moving preview; the class is not started.
    void enterClass()
    {
        const int openings = m_server.channel().openingRequests(m_planId).size();
        QVERIFY(m_frame->GoToClassRoom(lessonOfTheTest()));
        QTRY_VERIFY_WITH_TIMEOUT(m_frame->isVisible() && m_frame->layoutType() == 0
                                     && child<QStackedWidget>(m_frame, "stackedWidget")->currentIndex() == 1,
                                 kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.channel().openingRequests(m_planId).size(), openings + 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(tileOf(Teacher), kWait);
        m_frame->resize(1400, 860);
        // The preview before the class: the teacher's picture already moves.
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isPreviewing(), kWait);
        QVERIFY(showsMovingVideo(tileOf(Teacher)));
        QVERIFY(!m_frame->isClassStarted());
        QVERIFY(!startButton()->isHidden());
        QVERIFY(exitButton()->isHidden());
        QCOMPARE(clock(), QStringLiteral("00:00:00"));
        QVERIFY(!child<QToolButton>(m_frame, "btnGallery")->isEnabled());
    }

    LessonRecord lessonOfTheTest() const
    {
        LessonRecord record;
        record.planId = m_planId;
        record.classId = 301;
        record.courseId = m_lesson.value("course_id").toInt();
        record.multiPlay = true;
        return record;
    }

    // A lesson of the same class other than the one of this test.
    LessonRecord otherLessonOfTheClass()
    {
        LessonRecord record;
        for (const QJsonObject &lesson : m_server.data().lessons()) {
            if (lesson.value("class_id").toInt() != 301 || lesson.value("plan_id").toInt() == m_planId)
                continue;
            record.planId = lesson.value("plan_id").toInt();
            record.classId = 301;
            record.courseId = lesson.value("course_id").toInt();
            record.multiPlay = true;
        }
        return record;
    }

    // The teacher leaves the class page with the title bar's close and
    // enters `record`, whose page then shows.
    void leaveAndEnter(const LessonRecord &record)
    {
        QTest::mouseClick(child<QPushButton>(m_frame, "btnClose"), Qt::LeftButton);
        m_frame->GoToClassRoom(record);
        QTRY_VERIFY_WITH_TIMEOUT(m_frame->isVisible() && TzGlobalValue::GetPlanId() == record.planId
                                     && child<QStackedWidget>(m_frame, "stackedWidget")->currentIndex() == 1,
                                 kWait);
    }

    // The balance check and the class's commands, without what the
    // calendar asks meanwhile.
    QStringList classRequests() const
    {
        QStringList requests;
        for (const QString &request : m_requests) {
            if (request == QLatin1String("play/IsHavePrice") || request.front().isDigit())
                requests << request;
        }
        return requests;
    }

    void saveShot(const QString &name) const
    {
        const QString folder = TestSupport::outputFolder() + QStringLiteral("/classroom");
        QDir().mkpath(folder);
        QVERIFY(grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    QString lastToast() const
    {
        const QList<KvAnimationTip *> toasts = m_frame->findChildren<KvAnimationTip *>();
        return toasts.isEmpty() ? QString() : WidgetLookup::texts(toasts.last());
    }

    void start() { QTest::mouseClick(startButton(), Qt::LeftButton); }

    // Started, joined and published: the engine's join has been handled.
    bool startJoined()
    {
        start();
        return m_frame->isClassStarted()
            && QTest::qWaitFor([this] { return !m_engine->publishUrls().isEmpty(); }, kWait);
    }

    // Ends a started class through the exit button and its question.
    bool endClass()
    {
        if (!m_frame->isClassStarted())
            return true;
        ModalAnswer::clickButton(QStringLiteral("pushButton_OK"), kWait);
        QTest::mouseClick(exitButton(), Qt::LeftButton);
        return !m_frame->isClassStarted();
    }

private slots:
    void initTestCase()
    {
        // A camera and a microphone for a machine without them: the camera sends the test picture.
        qputenv("ORBEL_RTC_VIRTUAL_DEVICES", "1");
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
        connect(&m_server.http(), &DevHttpServer::apiRequestReceived, this, [this](const QString &path) {
            if (path != QLatin1String("message/add")) {
                m_requests << path;
                return;
            }
            const QJsonObject params = m_server.http().lastParams(path);
            m_requests
                << QStringLiteral("%1 %2").arg(params.value("type").toInt()).arg(params.value("content").toString());
        });
        m_lesson = m_server.data().lastLessonOf(301, QDate::currentDate());
        QVERIFY(!m_lesson.isEmpty());
        m_planId = m_lesson.value("plan_id").toInt();

        m_frame = new KvBasicFrame;
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        m_engine = rtc::localRtcEngine();
        QVERIFY(m_engine && m_engine->isInitialized());
        enterClass();
    }

    void cleanupTestCase()
    {
        endClass();
        delete m_frame;
    }

    void init()
    {
        m_server.http().clearFaults();
        m_requests.clear();
    }

    void cleanup()
    {
        m_server.http().clearFaults();
        m_engine->setJoinRefusal(0);
        QVERIFY(endClass());
        const QList<rtc::uid_t> students = m_engine->remoteUsers();
        for (rtc::uid_t uid : students)
            m_engine->removeRemoteUser(uid);
    }

    void startAndEnd()
    {
        LogLines log;
        start();
        QCOMPARE(m_requests, (QStringList{"play/IsHavePrice", "1100 open", "1009 start", "1004 disable_all"}));
        QVERIFY(m_frame->isClassStarted());
        QVERIFY(TzWebsocketMode::instance()->isClassBegined());
        QVERIFY(startButton()->isHidden());
        QVERIFY(!exitButton()->isHidden());
        QCOMPARE(clock(), QStringLiteral("00:00:00"));
        QCOMPARE(log.count(QStringLiteral("[startWndShareExe]...")), 1);
        QVERIFY(m_frame->studentInfoList()->forbidHandsUpCheckBox()->isEnabled());
        QVERIFY(child<QToolButton>(m_frame, "btnGallery")->isEnabled());

        // The class channel, as the teacher, published; the server hears the cameras.
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isJoined(), kWait);
        QCOMPARE(m_engine->channel(), QStringLiteral("%1%2").arg(m_planId).arg(QStringLiteral("0000")));
        QCOMPARE(m_engine->localUid(), rtc::uid_t(Teacher));
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->publishUrls(), QStringList{AgoraManager::publishUrl()}, kWait);
        QVERIFY(m_requests.contains(QStringLiteral("1103 0,900000")));
        QCOMPARE(m_engine->volumeInterval(), 1000);
        QVERIFY(isBound(tileOf(Teacher)));
        QVERIFY(showsMovingVideo(tileOf(Teacher)));
        QTRY_VERIFY_WITH_TIMEOUT(clockRuns(), kWait);

        const int ending = m_requests.size();
        answerNextBox();
        QTest::mouseClick(exitButton(), Qt::LeftButton);
        QVERIFY2(s_boxTexts.contains(QStringLiteral("exit class?")), qPrintable(s_boxTexts));
        QCOMPARE(commandsSince(ending), (QStringList{"1100 close", "1004 disable_all"}));
        QVERIFY(!m_frame->isClassStarted());
        QVERIFY(!TzWebsocketMode::instance()->isClassBegined());
        QVERIFY(!m_engine->isJoined());
        QVERIFY(m_engine->publishUrls().isEmpty());
        QVERIFY(!startButton()->isHidden());
        QVERIFY(exitButton()->isHidden());
        QCOMPARE(clock(), QStringLiteral("00:00:00"));
        QVERIFY(!child<QToolButton>(m_frame, "btnGallery")->isEnabled());
        // The teacher's preview comes back.
        QVERIFY(tileOf(Teacher));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isPreviewing(), kWait);
        QVERIFY(isBound(tileOf(Teacher)));
        TestSupport::expectNothingFor(1200); // past the clock's first tick
        QCOMPARE(clock(), QStringLiteral("00:00:00"));
    }

    void studentsGetTilesWhenTheySpeak()
    {
        QVERIFY(startJoined());
        QDir().mkpath(TestSupport::outputFolder() + QStringLiteral("/classroom"));
        QList<QPointer<AgoraRenderView>> made;
        for (int uid : {20001, 20002, 20003}) {
            QVERIFY2(giveTheFloor(uid), qPrintable(QString::number(uid)));
            made << tileOf(uid);
        }
        QCOMPARE(speakerPage()->studentTiles().size(), 3);
        QVERIFY(!child(m_frame, "widgetStudents")->isHidden());
        for (int uid : {20001, 20002, 20003}) {
            AgoraRenderView *tile = tileOf(uid);
            QVERIFY(isBound(tile));
            QTRY_VERIFY_WITH_TIMEOUT(!tile->isLoading(), kWait);
            QCOMPARE(tile->size(), QSize(320, 180));
        }
        QVERIFY(showsMovingVideo(tileOf(20002)));
        // The published mix: the teacher large, the students in a row above.
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->transcoding().users().size(), 4, kWait);
        QVERIFY(m_engine->composePublishedFrame().save(TestSupport::outputFolder()
                                                       + QStringLiteral("/classroom/published_class.png")));
        TestSupport::paintNow();
        saveShot(QStringLiteral("speaker_layout"));

        // The gallery: every tile on the grid, each bound again.
        const int switching = m_requests.size();
        QTest::mouseClick(child<QToolButton>(m_frame, "btnGallery"), Qt::LeftButton);
        QCOMPARE(m_frame->layoutType(), 1);
        QCOMPARE(currentPage(), static_cast<QWidget *>(galleryPage()));
        QCOMPARE(child<QToolButton>(m_frame, "btnGallery")->text(), QStringLiteral("speaker mode"));
        QVERIFY(speakerPage()->studentTiles().isEmpty());
        QVERIFY(!speakerPage()->teacherTile());
        QCOMPARE(galleryPage()->tiles().size(), 4);
        const QSize cell = PageGallery::tileSize(galleryPage()->size(), 4);
        // New tiles: the speaker page's are gone.
        QVERIFY(std::all_of(made.cbegin(), made.cend(), [](const QPointer<AgoraRenderView> &tile) { return !tile; }));
        for (AgoraRenderView *tile : galleryPage()->tiles()) {
            QCOMPARE(tile->size(), cell);
            QVERIFY2(isBound(tile), qPrintable(QString::number(tile->uid())));
            QVERIFY(!tile->isLoading());
        }
        QCOMPARE(commandsSince(switching), QStringList{"1103 1,900000,20001,20002,20003"});
        QVERIFY(showsMovingVideo(tileOf(Teacher)));
        QVERIFY(showsMovingVideo(tileOf(20003)));
        saveShot(QStringLiteral("gallery_layout"));

        // Back to the speaker layout.
        QTest::mouseClick(child<QToolButton>(m_frame, "btnGallery"), Qt::LeftButton);
        QCOMPARE(m_frame->layoutType(), 0);
        QCOMPARE(currentPage(), static_cast<QWidget *>(speakerPage()));
        QVERIFY(galleryPage()->tiles().isEmpty());
        QCOMPARE(speakerPage()->studentTiles().size(), 3);
        QVERIFY(speakerPage()->teacherTile());
        QVERIFY(!child(m_frame, "widgetStudents")->isHidden());
        for (int uid : {Teacher, 20001, 20002, 20003})
            QVERIFY(isBound(tileOf(uid)));
        QCOMPARE(m_requests.last(), QStringLiteral("1103 0,900000,20001,20002,20003"));

        // The teacher ends one student's speaking: the tile goes.
        SqlTreeModel::instance()->SendStudentSignal(20001, tokenOf(20001).toInt(nullptr, 16), true);
        QTRY_VERIFY_WITH_TIMEOUT(!tileOf(20001), kWait);
        QVERIFY(!isSpeaking(20001));
        QCOMPARE(speakerPage()->studentTiles().size(), 2);

        // A student whose device leaves the video while speaking: notice, no tile, no place on the floor.
        const int lines = m_frame->chatWidget()->lineCount();
        m_engine->removeRemoteUser(20002);
        QTRY_VERIFY_WITH_TIMEOUT(!tileOf(20002), kWait);
        QVERIFY(!isSpeaking(20002));
        QTRY_VERIFY_WITH_TIMEOUT(m_frame->chatWidget()->lineCount() > lines, kWait);
        QString notice;
        for (int row = lines; row < m_frame->chatWidget()->lineCount(); ++row)
            notice += m_frame->chatWidget()->lineText(row);
        QVERIFY2(notice.contains(QStringLiteral("stop speaking!")) && notice.contains(QStringLiteral("张小红")),
                 qPrintable(notice));

        // A student who goes offline while speaking leaves no tile behind.
        studentSignal(20003, 1006, QStringLiteral("offline"));
        QTRY_VERIFY_WITH_TIMEOUT(!tileOf(20003), kWait);
        QVERIFY(speakerPage()->studentTiles().isEmpty());
        QVERIFY(child(m_frame, "widgetStudents")->isHidden());
        QCOMPARE(StudentViewManager::instance()->getViewUids(), QList<int>{Teacher});
        m_engine->removeRemoteUser(20003);
        QTRY_VERIFY_WITH_TIMEOUT(!isSpeaking(20003), kWait);

        // Ending with a student speaking ends every student's speaking.
        QVERIFY(giveTheFloor(20004));
        const int ending = m_requests.size();
        QVERIFY(endClass());
        QCOMPARE(commandsSince(ending).join(QLatin1Char('|')),
                 QStringLiteral("1100 close|1104 finishAll|1004 disable_all"));
        QVERIFY(!tileOf(20004));
        QCOMPARE(StudentViewManager::instance()->getViewUids(), QList<int>{Teacher});
        m_engine->removeRemoteUser(20004);
    }

    // A class ended in the gallery layout starts again in the speaker layout.
    void aClassStartsInTheSpeakerLayout()
    {
        QVERIFY(startJoined());
        QVERIFY(giveTheFloor(20005));
        QTest::mouseClick(child<QToolButton>(m_frame, "btnGallery"), Qt::LeftButton);
        QCOMPARE(m_frame->layoutType(), 1);
        QVERIFY(endClass());
        QCOMPARE(m_frame->layoutType(), 1);
        QCOMPARE(galleryPage()->tiles().size(), 1);
        QCOMPARE(galleryPage()->tiles().first()->uid(), Teacher);
        m_engine->removeRemoteUser(20005);

        LogLines log;
        start();
        QVERIFY(m_frame->isClassStarted());
        QCOMPARE(m_frame->layoutType(), 0);
        QCOMPARE(currentPage(), static_cast<QWidget *>(speakerPage()));
        QVERIFY(galleryPage()->tiles().isEmpty());
        QVERIFY(speakerPage()->teacherTile());
        QVERIFY(isBound(speakerPage()->teacherTile()));
        QCOMPARE(child<QToolButton>(m_frame, "btnGallery")->text(), QStringLiteral("gallery mode"));
        // The main window bound the teacher's new tile itself.
        QCOMPARE(log.lines(QStringLiteral("AgoraRederView")),
                 (QStringList{"[KvBasicFrame] --bindAgoraRederView-- uid: 900000",
                              "[KvBasicFrame] --bindAgoraRederView-- end"}));
        QVERIFY(showsMovingVideo(tileOf(Teacher)));
    }

    // The tiles the main window makes are bound by the main window, as its
    // log tells: for a student given the floor and at each layout switch,
    // a tile without video unbound.
    void theMainWindowBindsTheTilesItMakes()
    {
        QVERIFY(startJoined());
        LogLines log;
        QVERIFY(giveTheFloor(20001));
        QCOMPARE(log.lines(QStringLiteral("AgoraRederView")),
                 (QStringList{"[KvBasicFrame] --bindAgoraRederView-- uid: 20001",
                              "[KvBasicFrame] --bindAgoraRederView-- end"}));
        QVERIFY(giveTheFloor(20002));
        m_engine->setRemoteUserMuted(rtc::uid_t(20002), false, true);
        QTRY_VERIFY_WITH_TIMEOUT(tileOf(20002)->isVideoMuted(), kWait);

        const QStringList switched{
            "[KvBasicFrame] --bindAgoraRederView-- uid: 900000", "[KvBasicFrame] --bindAgoraRederView-- end",
            "[KvBasicFrame] --bindAgoraRederView-- uid: 20001", "[KvBasicFrame] --bindAgoraRederView-- end",
            "[KvBasicFrame] --unBindAgoraRederView-- uid: 20002"};
        for (int layout : {1, 0}) {
            log.clear();
            QTest::mouseClick(child<QToolButton>(m_frame, "btnGallery"), Qt::LeftButton);
            QCOMPARE(m_frame->layoutType(), layout);
            QCOMPARE(log.lines(QStringLiteral("AgoraRederView")), switched);
            QVERIFY(isBound(tileOf(20001)));
        }
    }

    // From the student panel: a click on a raised hand gives the floor,
    // "all disconnect" takes it from everyone.
    void theStudentPanelGivesAndTakesTheFloor()
    {
        QVERIFY(startJoined());
        // Hands are forbidden until the teacher allows them.
        QCheckBox *forbid = child<QCheckBox>(m_frame, "cb_forbidHandsUp");
        QVERIFY(forbid->isChecked());
        QTest::mouseClick(forbid, Qt::LeftButton, Qt::NoModifier, QPoint(8, forbid->height() / 2));
        QTRY_VERIFY(!m_frame->studentInfoList()->studentTreeView()->handsUpForbidden());
        studentSignal(20006, 1006, QStringLiteral("online"));
        studentSignal(20006, 1002, QStringLiteral("ask"));
        QTRY_VERIFY_WITH_TIMEOUT(isOnline(20006), kWait);
        StudentTreeView *tree = m_frame->studentInfoList()->studentTreeView();
        const QModelIndex online = tree->model()->index(0, 0);
        QModelIndex student;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int row = 0; row < tree->model()->rowCount(online); ++row) {
                    const QModelIndex index = tree->model()->index(row, 0, online);
                    if (index.data(StudentRole::Uid).toInt() == 20006 && index.data(StudentRole::HandUp).toBool())
                        student = index;
                }
                return student.isValid();
            }(),
            kWait);
        tree->expandAll();
        const QRect rowRect = tree->visualRect(student);
        const QRect hand = tree->itemDelegate()->rowLayout(student, rowRect, StudentRowData::fromIndex(student)).hand;
        QVERIFY(!hand.isEmpty());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, hand.center());
        QTRY_VERIFY_WITH_TIMEOUT(tileOf(20006), kWait);
        QVERIFY(isSpeaking(20006));
        QVERIFY(isBound(tileOf(20006)));

        const int finishing = m_requests.size();
        QTest::mouseClick(child<QPushButton>(m_frame, "btnFinishAllStudent"), Qt::LeftButton);
        QCOMPARE(commandsSince(finishing).value(0), QStringLiteral("1104 finishAll"));
        QVERIFY(!tileOf(20006));
        QVERIFY(!isSpeaking(20006));
        QVERIFY(speakerPage()->studentTiles().isEmpty());
    }

    void theGalleryNeedsASpeaker()
    {
        QVERIFY(startJoined());
        QTest::mouseClick(child<QToolButton>(m_frame, "btnGallery"), Qt::LeftButton);
        QCOMPARE(m_frame->layoutType(), 0);
        QVERIFY2(lastToast().contains(QStringLiteral("暂无学生连麦，无法切换视图")), qPrintable(lastToast()));
        QVERIFY(!m_requests.contains(QStringLiteral("1103 1,900000")));
    }

    // The gallery whose last speaker left lets the teacher back to the speaker layout.
    void theGalleryLetsTheTeacherOutWhenNobodySpeaks()
    {
        QVERIFY(startJoined());
        QVERIFY(giveTheFloor(20001));
        QToolButton *layouts = child<QToolButton>(m_frame, "btnGallery");
        QTest::mouseClick(layouts, Qt::LeftButton);
        QCOMPARE(m_frame->layoutType(), 1);
        SqlTreeModel::instance()->SendStudentSignal(20001, tokenOf(20001).toInt(nullptr, 16), true);
        QTRY_VERIFY_WITH_TIMEOUT(!tileOf(20001) && !isSpeaking(20001), kWait);
        QCOMPARE(galleryPage()->tiles().size(), 1);
        QCOMPARE(layouts->text(), QStringLiteral("speaker mode"));

        QTest::mouseClick(layouts, Qt::LeftButton);
        QCOMPARE(m_frame->layoutType(), 0);
        QCOMPARE(currentPage(), static_cast<QWidget *>(speakerPage()));
        QCOMPARE(layouts->text(), QStringLiteral("gallery mode"));
        QVERIFY(galleryPage()->tiles().isEmpty());
        QVERIFY(isBound(speakerPage()->teacherTile()));
        QCOMPARE(m_requests.last(), QStringLiteral("1103 0,900000"));
    }

    // Not opened by the server: nothing of the class starts.
    void aFailedOpenAbortsTheStart()
    {
        LogLines log;
        m_server.http().injectFault(QStringLiteral("message/add"),
                                    DevFault::appError(2101, QStringLiteral("课程未开放")), 1);
        answerNextBox();
        start();
        QVERIFY2(s_boxTexts.contains(QStringLiteral("error"))
                     && s_boxTexts.contains(QStringLiteral("Visit class interface failed 课程未开放")),
                 qPrintable(s_boxTexts));
        QCOMPARE(m_requests, (QStringList{"play/IsHavePrice", "1100 open"}));
        QVERIFY(!m_frame->isClassStarted());
        QVERIFY(!TzWebsocketMode::instance()->isClassBegined());
        QVERIFY(!startButton()->isHidden());
        QVERIFY(exitButton()->isHidden());
        QVERIFY(!m_engine->isJoined());
        QCOMPARE(log.count(QStringLiteral("[startWndShareExe]...")), 0);
        QCOMPARE(log.count(QStringLiteral("----join class----")), 0);
        TestSupport::expectNothingFor(1200); // past the clock's first tick
        QCOMPARE(clock(), QStringLiteral("00:00:00"));
        QVERIFY(!child<QToolButton>(m_frame, "btnGallery")->isEnabled());

        // The next click starts the class as usual.
        m_requests.clear();
        start();
        QCOMPARE(m_requests, (QStringList{"play/IsHavePrice", "1100 open", "1009 start", "1004 disable_all"}));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isJoined(), kWait);
    }

    // clang-format off
    void balanceCheck_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("no balance") << true;
        QTest::newRow("balance unknown") << false;
    }
    // clang-format on

    // A refused balance keeps the class from starting; a balance that could
    // not be asked does not.
    void balanceCheck()
    {
        QFETCH(bool, refused);
        LogLines log;
        if (refused) {
            m_server.http().injectFault(QStringLiteral("play/IsHavePrice"),
                                        DevFault::appError(3001, QStringLiteral("课时余额不足")), 1);
            answerNextBox();
        } else {
            m_server.http().injectFault(QStringLiteral("play/IsHavePrice"), DevFault::httpStatus(500), -1);
        }
        start();
        if (refused) {
            QVERIFY2(s_boxTexts.contains(QStringLiteral("tips"))
                         && s_boxTexts.contains(QStringLiteral("Insufficient balance, please recharge"))
                         && s_boxTexts.contains(QStringLiteral("know")),
                     qPrintable(s_boxTexts));
            QCOMPARE(m_requests, QStringList{"play/IsHavePrice"});
            QVERIFY(!m_frame->isClassStarted());
        } else {
            QVERIFY(m_frame->isClassStarted());
            QCOMPARE(log.count(QStringLiteral("[ClassSession] the balance is unknown")), 1);
            QCOMPARE(m_requests.mid(m_requests.lastIndexOf(QStringLiteral("play/IsHavePrice"))),
                     (QStringList{"play/IsHavePrice", "1100 open", "1009 start", "1004 disable_all"}));
        }
    }

    void withoutDevicesTheClassDoesNotStart()
    {
        rtc::RtcDeviceLister *devices = m_engine->deviceLister();
        devices->setVirtualDevicesEnabled(false);
        const bool none = devices->cameras().isEmpty() && devices->microphones().isEmpty();
        if (!none) {
            devices->setVirtualDevicesEnabled(true);
            QSKIP("this machine has a camera or a microphone");
        }
        start();
        devices->setVirtualDevicesEnabled(true);
        QVERIFY2(lastToast().contains(QStringLiteral("no device, please check device")), qPrintable(lastToast()));
        QCOMPARE(m_requests, QStringList{"play/IsHavePrice"});
        QVERIFY(!m_frame->isClassStarted());
    }

    // The engine refuses the channel: it says so in the log; the class the
    // server opened goes on and ends as any other.
    void aRefusedJoin()
    {
        LogLines log;
        m_engine->setJoinRefusal(17);
        start();
        QVERIFY(m_frame->isClassStarted());
        QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("error id: 17")) == 1, kWait);
        QCOMPARE(log.count(QStringLiteral("join channel rejected")) >= 1, true);
        QVERIFY(!m_engine->isJoined());
        TestSupport::expectNothingFor(300);
        QVERIFY(m_engine->publishUrls().isEmpty());
        QVERIFY(!m_requests.contains(QStringLiteral("1103 0,900000")));
        m_engine->setJoinRefusal(0);
        const int ending = m_requests.size();
        QVERIFY(endClass());
        QCOMPARE(commandsSince(ending), (QStringList{"1100 close", "1004 disable_all"}));
        QVERIFY(!startButton()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isPreviewing(), kWait);
    }

    void engineErrorsAreLogged()
    {
        QVERIFY(startJoined());
        LogLines log;
        m_engine->raiseError(1501, QStringLiteral("camera failed"));
        m_engine->raiseError(1018, QString());
        m_engine->raiseConnectionLost();
        QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("error id: 1018")) == 1, kWait);
        QCOMPARE(log.count(QStringLiteral("agora err:")), 1);
        QCOMPARE(log.count(QStringLiteral("error id: 1501")), 1);
        QVERIFY(m_frame->isClassStarted());
        QVERIFY(m_engine->isJoined());
        QVERIFY(showsMovingVideo(tileOf(Teacher)));
    }

    void aDeclinedExitChangesNothing()
    {
        QVERIFY(startJoined());
        const int asked = m_requests.size();
        answerNextBox(QStringLiteral("pushButton_Cancel"));
        QTest::mouseClick(exitButton(), Qt::LeftButton);
        QVERIFY(s_boxTexts.contains(QStringLiteral("exit class?")));
        QCOMPARE(commandsSince(asked), QStringList());
        QVERIFY(m_frame->isClassStarted());
        QVERIFY(m_engine->isJoined());
        QTRY_VERIFY_WITH_TIMEOUT(clockRuns(), kWait);
    }

    void aFailedCloseKeepsTheClass()
    {
        QVERIFY(startJoined());
        m_server.http().injectFault(QStringLiteral("message/add"), DevFault::appError(2102, QStringLiteral("稍后再试")),
                                    1);
        ModalAnswer::next(
            [](QWidget *question) {
                ModalAnswer::click(question, QStringLiteral("pushButton_OK"));
                answerNextBox();
            },
            kWait);
        QTest::mouseClick(exitButton(), Qt::LeftButton);
        QVERIFY2(s_boxTexts.contains(QStringLiteral("visiting ending_class interface failed"))
                     && s_boxTexts.contains(QStringLiteral("稍后再试")),
                 qPrintable(s_boxTexts));
        QVERIFY(m_frame->isClassStarted());
        QVERIFY(!exitButton()->isHidden());
        QVERIFY(startButton()->isHidden());
        QVERIFY(m_engine->isJoined());
        QTRY_VERIFY_WITH_TIMEOUT(clockRuns(), kWait);
    }

    // The close button of a started class ends the class, as the exit button does.
    void theCloseButtonEndsAStartedClass()
    {
        start();
        answerNextBox(QStringLiteral("pushButton_Cancel"));
        QTest::mouseClick(child<QPushButton>(m_frame, "btnClose"), Qt::LeftButton);
        QVERIFY(s_boxTexts.contains(QStringLiteral("exit class?")));
        QVERIFY(m_frame->isClassStarted());
        answerNextBox();
        QTest::mouseClick(child<QPushButton>(m_frame, "btnClose"), Qt::LeftButton);
        QVERIFY(!m_frame->isClassStarted());
        QCOMPARE(child<QStackedWidget>(m_frame, "stackedWidget")->currentIndex(), 1);
        QVERIFY(m_frame->isVisible());
    }

    // The share bar's exit: Start back and Exit gone at once, then the
    // class ends without a question, and its clock stops as after the exit
    // button.
    void theSharedWindowsExitEndsTheClassWithoutAsking()
    {
        QVERIFY(startJoined());
        QTRY_VERIFY_WITH_TIMEOUT(clockRuns(), kWait);
        const int ending = m_requests.size();
        QMetaObject::invokeMethod(m_frame, "onExitRoom");
        QCOMPARE(commandsSince(ending), (QStringList{"1100 close", "1004 disable_all"}));
        QVERIFY(!m_frame->isClassStarted());
        QVERIFY(!startButton()->isHidden());
        QVERIFY(exitButton()->isHidden());
        QCOMPARE(clock(), QStringLiteral("00:00:00"));
        TestSupport::expectNothingFor(1200); // past the clock's next tick
        QCOMPARE(clock(), QStringLiteral("00:00:00"));
    }

    // A refused "close" from the share bar: the buttons have already gone
    // back, the class goes on, and Start ends it (as after a failed start).
    void aRefusedShareBarExitLeavesStartToEndTheClass()
    {
        QVERIFY(startJoined());
        m_server.http().injectFault(QStringLiteral("message/add"), DevFault::appError(4001, QStringLiteral("结束失败")),
                                    1);
        answerNextBox();
        QMetaObject::invokeMethod(m_frame, "onExitRoom");
        QVERIFY2(s_boxTexts.contains(QStringLiteral("结束失败")), qPrintable(s_boxTexts));
        QVERIFY(m_frame->isClassStarted());
        QVERIFY(!startButton()->isHidden());
        QVERIFY(exitButton()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(clockRuns(), kWait);
        const int ending = m_requests.size();
        start();
        QVERIFY(!m_frame->isClassStarted());
        QVERIFY(commandsSince(ending).contains(QStringLiteral("1100 close")));
        // Its clock stops with it.
        QCOMPARE(clock(), QStringLiteral("00:00:00"));
        TestSupport::expectNothingFor(1200);
        QCOMPARE(clock(), QStringLiteral("00:00:00"));
    }

    void answerSheetsNeedAStartedClass()
    {
        answerNextBox();
        QVERIFY(!m_frame->checkClassStarted());
        QVERIFY(s_boxTexts.contains(QStringLiteral("Please open the answer sheet after class")));
        start();
        QVERIFY(m_frame->checkClassStarted());
        QVERIFY(m_frame->canFinishClass());
    }

    // clang-format off
    void closingWhileTheServerStartsTheClass_data()
    {
        QTest::addColumn<QString>("slowPath");
        QTest::addColumn<int>("slowRequests");
        QTest::addColumn<QString>("closedDuring");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("balance") << "play/IsHavePrice" << 1 << "play/IsHavePrice" << QStringList{"play/IsHavePrice"};
        QTest::newRow("open") << "message/add" << 1 << "1100 open"
                              << QStringList{"play/IsHavePrice", "1100 open", "1100 close"};
        QTest::newRow("start") << "message/add" << 2 << "1009 start"
                               << QStringList{"play/IsHavePrice", "1100 open", "1009 start", "1100 close"};
        QTest::newRow("hands") << "message/add" << 3 << "1004 disable_all"
                               << QStringList{"play/IsHavePrice", "1100 open", "1009 start", "1004 disable_all", "1100 close"};
    }
    // clang-format on

    // The teacher closes the page while the server is slow to answer the
    // start: nothing of the class starts for the page that was left, a
    // class the server had opened is closed again, and the class entered
    // next is not started.
    void closingWhileTheServerStartsTheClass()
    {
        QFETCH(QString, slowPath);
        QFETCH(int, slowRequests);
        QFETCH(QString, closedDuring);
        QFETCH(QStringList, requests);
        LogLines log;
        m_server.http().injectFault(slowPath, DevFault::delay(800), slowRequests);
        bool closed = false;
        const QMetaObject::Connection closing = connect(
            &m_server.http(), &DevHttpServer::apiRequestReceived, this, [&] {
                if (!closed && m_requests.last() == closedDuring) {
                    closed = true;
                    QTest::mouseClick(child<QPushButton>(m_frame, "btnClose"), Qt::LeftButton);
                }
            });
        start();
        disconnect(closing);
        QVERIFY(closed);
        QCOMPARE(child<QStackedWidget>(m_frame, "stackedWidget")->currentWidget()->objectName(),
                 QStringLiteral("pageCourseList"));
        TestSupport::expectNothingFor(1200); // past the slow replies
        QCOMPARE(classRequests(), requests);
        QVERIFY(!m_frame->isClassStarted());
        QVERIFY(!TzWebsocketMode::instance()->isClassBegined());
        QVERIFY(!m_engine->isJoined());
        QCOMPARE(log.count(QStringLiteral("----join class----")), 0);
        QCOMPARE(log.count(QStringLiteral("[startWndShareExe]...")), 0);
        QCOMPARE(clock(), QStringLiteral("00:00:00"));

        // The class entered again starts afresh.
        enterClass();
        m_requests.clear();
        start();
        QCOMPARE(classRequests(), (QStringList{"play/IsHavePrice", "1100 open", "1009 start", "1004 disable_all"}));
        QVERIFY(m_frame->isClassStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isJoined(), kWait);
        QVERIFY(isBound(tileOf(Teacher)));
    }

    // The teacher leaves while the server is slow to open the class and
    // enters another class before the answer comes: the class left is
    // closed, the one entered stays as it was entered.
    void aClassEnteredMeanwhileIsNotClosed()
    {
        const LessonRecord record = otherLessonOfTheClass();
        QVERIFY(record.planId > 0);

        m_server.http().injectFault(QStringLiteral("message/add"), DevFault::delay(3000), 1);
        bool entered = false;
        const QMetaObject::Connection closing = connect(
            &m_server.http(), &DevHttpServer::apiRequestReceived, this, [&] {
                if (entered || m_requests.last() != QLatin1String("1100 open"))
                    return;
                entered = true;
                leaveAndEnter(record);
            });
        start();
        disconnect(closing);
        QVERIFY(entered);
        QCOMPARE(classRequests().mid(classRequests().indexOf(QStringLiteral("1100 open"))),
                 (QStringList{"1100 open", "1004 disable_all", "1100 close"}));
        const QJsonObject closed = m_server.http().lastParams(QStringLiteral("message/add"));
        QCOMPARE(closed.value("content").toString(), QStringLiteral("close"));
        QCOMPARE(closed.value("plan_id").toInt(), m_planId);
        QCOMPARE(TzGlobalValue::GetPlanId(), record.planId);
        QVERIFY(!m_frame->isClassStarted());
        QVERIFY(!startButton()->isHidden());
        QVERIFY(exitButton()->isHidden());
        QVERIFY(!m_engine->isJoined());

        // Back to the class of this test.
        QTest::mouseClick(child<QPushButton>(m_frame, "btnClose"), Qt::LeftButton);
        enterClass();
    }

    void aStartLeftLeavesTheNextClassItsOwnStart_data()
    {
        QTest::addColumn<bool>("sameLesson");
        QTest::newRow("another lesson") << false;
        QTest::newRow("the same lesson") << true;
    }

    // The teacher leaves while the server is slow to open the class and
    // enters another one, or the same one again: its start button is its
    // own, enabled, and its class starts while the first start still waits.
    // Once that answer comes, the class left is closed, unless it is the
    // one started now, and the one started goes on.
    void aStartLeftLeavesTheNextClassItsOwnStart()
    {
        QFETCH(bool, sameLesson);
        const LessonRecord record = sameLesson ? lessonOfTheTest() : otherLessonOfTheClass();
        QVERIFY(record.planId > 0);
        QCOMPARE(record.planId == m_planId, sameLesson);

        m_server.http().injectFault(QStringLiteral("message/add"), DevFault::delay(3000), 1);
        bool entered = false;
        bool startEnabled = false;
        bool startedThere = false;
        int startedAt = -1;
        const QMetaObject::Connection closing = connect(
            &m_server.http(), &DevHttpServer::apiRequestReceived, this, [&] {
                if (entered || m_requests.last() != QLatin1String("1100 open"))
                    return;
                entered = true;
                leaveAndEnter(record);
                startEnabled = startButton()->isEnabled() && !startButton()->isHidden() && exitButton()->isHidden();
                startedAt = m_requests.size();
                start();
                startedThere = m_frame->isClassStarted();
            });
        start();
        disconnect(closing);
        QVERIFY(entered);
        QVERIFY(startEnabled);
        QVERIFY(startedThere);
        const QStringList started{"play/IsHavePrice", "1100 open", "1009 start", "1004 disable_all"};
        QCOMPARE(commandsSince(startedAt).filter(
                     QRegularExpression(QStringLiteral("^(play/IsHavePrice|1100 |1009 |1004 )"))),
                 sameLesson ? started : started + QStringList{"1100 close"});
        if (!sameLesson) {
            const QJsonObject closed = m_server.http().lastParams(QStringLiteral("message/add"));
            QCOMPARE(closed.value("content").toString(), QStringLiteral("close"));
            QCOMPARE(closed.value("plan_id").toInt(), m_planId);
        }
        QCOMPARE(TzGlobalValue::GetPlanId(), record.planId);
        QVERIFY(m_frame->isClassStarted());
        QVERIFY(TzWebsocketMode::instance()->isClassBegined());
        QVERIFY(startButton()->isHidden());
        QVERIFY(!exitButton()->isHidden());
        QVERIFY(startButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isJoined(), kWait);

        // Back to the class of this test.
        QVERIFY(endClass());
        QTest::mouseClick(child<QPushButton>(m_frame, "btnClose"), Qt::LeftButton);
        enterClass();
    }

    // The window manager's close of the class page (its close button, Alt+F4)
    // does what the title bar's close does: during a class it asks, a
    // declined question keeps the class and the window, and once confirmed
    // the class ends on the server and the page stays; then it leaves the
    // ended class for the calendar.
    void theWindowManagersCloseEndsAStartedClassAsTheCloseButtonDoes()
    {
        QVERIFY(startJoined());
        const QPointer<KvBasicFrame> frame(m_frame);
        const int asked = m_requests.size();
        answerNextBox(QStringLiteral("pushButton_Cancel"));
        QVERIFY(X11Windows::closeAsWindowManager(m_frame->windowHandle(), kWait));
        QVERIFY(frame);
        QTRY_VERIFY_WITH_TIMEOUT(s_boxTexts.contains(QStringLiteral("exit class?")), kWait);
        QCOMPARE(commandsSince(asked), QStringList());
        QVERIFY(m_frame->isClassStarted());
        QVERIFY(m_frame->isVisible());

        answerNextBox();
        QVERIFY(X11Windows::closeAsWindowManager(m_frame->windowHandle(), kWait));
        QTRY_VERIFY_WITH_TIMEOUT(!m_frame->isClassStarted(), kWait);
        QVERIFY(s_boxTexts.contains(QStringLiteral("exit class?")));
        QCOMPARE(commandsSince(asked).value(0), QStringLiteral("1100 close"));
        QVERIFY(!m_engine->isJoined());
        QCOMPARE(clock(), QStringLiteral("00:00:00"));
        QCOMPARE(child<QStackedWidget>(m_frame, "stackedWidget")->currentIndex(), 1);
        QVERIFY(m_frame->isVisible());

        QVERIFY(X11Windows::closeAsWindowManager(m_frame->windowHandle(), kWait));
        QTRY_COMPARE_WITH_TIMEOUT(child<QStackedWidget>(m_frame, "stackedWidget")->currentWidget()->objectName(),
                                  QStringLiteral("pageCourseList"), kWait);
        QVERIFY(frame && m_frame->isVisible());
        enterClass();
    }

    // Last, as it leaves the class: closing an ended class goes back to the
    // calendar as it was, without asking for the lessons again.
    void leavingAnEndedClassShowsTheCalendar()
    {
        QVERIFY(startJoined());
        QVERIFY(endClass());
        const int asked = m_server.http().hits(QStringLiteral("course/teachertable"));
        QTest::mouseClick(child<QPushButton>(m_frame, "btnClose"), Qt::LeftButton);
        QCOMPARE(child<QStackedWidget>(m_frame, "stackedWidget")->currentWidget()->objectName(),
                 QStringLiteral("pageCourseList"));
        TestSupport::expectNothingFor(500);
        QCOMPARE(m_server.http().hits(QStringLiteral("course/teachertable")), asked);
    }
};

QTEST_MAIN(TestClassStartEnd)
#include "tst_classstartend.moc"
