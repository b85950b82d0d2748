#include "core/videouids.h"
#include "video/agoraengineholder.h"
#include "video/agoramainview.h"
#include "video/agorarenderview.h"

#include "platform/rtc/irtcengine.h"
#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/rtcfactory.h"

#include "picturecheck.h"
#include "testsupport.h"

#include <QHBoxLayout>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

namespace {

const int Teacher = VideoUid::Teacher;
const int Student = 1001;

QRect areaIn(const QWidget *host, const QWidget *tile)
{
    return QRect(tile->mapTo(host, QPoint(0, 0)), tile->size()).adjusted(4, 4, -4, -4);
}

} // namespace

// The engine of this machine draws into real X windows: the teacher's
// preview and a simulated student, both moving.
class TestVideoTileRendering : public QObject
{
    Q_OBJECT

private slots:
    void testPictureMovesInTheTiles()
    {
        QWidget host;
        host.resize(1000, 620);
        auto *layout = new QVBoxLayout(&host);
        auto *strip = new QHBoxLayout;
        auto *student = new AgoraRenderView(nullptr, QStringLiteral("Student 1001"), Student);
        strip->addStretch();
        strip->addWidget(student);
        strip->addStretch();
        auto *teacher = new AgoraRenderView(nullptr, QStringLiteral("Teacher"), Teacher);
        auto *events = new AgoraMainView;
        layout->addLayout(strip);
        layout->addWidget(teacher, 1);
        layout->addWidget(events);
        events->setFixedHeight(0);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        AgoraEngineHolder *holder = AgoraEngineHolder::instance(AgoraEngineHolder::appId());
        holder->setReceiverWindow(events);
        connect(events, &AgoraMainView::firstRemoteAudioFrame, student, &AgoraRenderView::onFirstRemoteAudioFrame);
        rtc::LocalRtcEngine *engine = rtc::localRtcEngine();
        QVERIFY(engine && engine->isInitialized());
        engine->addRemoteUser(Student);

        QVERIFY(holder->enableVideo(true));
        QVERIFY(holder->setLocalPreview(teacher->videoWinId(), true));
        QVERIFY(holder->joinChannel(QStringLiteral("70000"), Teacher));
        rtc::VideoCanvas canvas;
        canvas.view = rtc::view_t(student->videoWinId());
        canvas.uid = Student;
        QCOMPARE(AgoraEngineHolder::getEngine()->setupRemoteVideo(canvas), 0);

        QTRY_VERIFY(!engine->localFrame().isNull());
        QTRY_VERIFY(!engine->remoteFrame(Student).isNull());
        QTRY_VERIFY(!student->isLoading());

        QScreen *screen = host.screen();
        const QRect teacherArea = areaIn(&host, teacher);
        const QRect studentArea = areaIn(&host, student);
        auto grab = [&] { return screen->grabWindow(host.winId()).toImage(); };
        // The test picture's bars show in both tiles, not the plain grey tile,
        // once the renderer has painted them (later on a busy machine).
        // (qWaitFor, not QTRY: each try grabs anew, and QTRY tries once more
        // after success.)
        QImage first;
        QVERIFY(QTest::qWaitFor(
            [&] {
                first = grab();
                return PictureCheck::distinctColours(first, teacherArea) > 6
                    && PictureCheck::distinctColours(first, studentArea) > 6;
            },
            10000));
        QVERIFY(first.save(TestSupport::outputFolder() + QStringLiteral("/video-tiles.png")));
        // Both pictures move: the next grabs differ in both tiles.
        QImage second;
        QVERIFY(QTest::qWaitFor(
            [&] {
                second = grab();
                return first.copy(teacherArea) != second.copy(teacherArea)
                    && first.copy(studentArea) != second.copy(studentArea);
            },
            10000));
        QCOMPARE(first.size(), second.size());

        // The published picture: the teacher large, the student small on top.
        rtc::TranscodingUser users[2];
        users[0].uid = Teacher;
        users[0].y = 185;
        users[0].width = 1280;
        users[0].height = 670;
        users[0].zOrder = 1;
        users[1].uid = Student;
        users[1].x = 482;
        users[1].width = 315;
        users[1].height = 180;
        users[1].zOrder = 2;
        rtc::LiveTranscoding transcoding;
        transcoding.width = 1280;
        transcoding.height = 900;
        transcoding.userCount = 2;
        transcoding.transcodingUsers = users;
        QCOMPARE(holder->setLiveTranscoding(transcoding), 0);
        const QImage mix = engine->composePublishedFrame();
        QCOMPARE(mix.size(), QSize(1280, 900));
        QVERIFY(PictureCheck::distinctColours(mix, QRect(0, 200, 1280, 600)) > 6);
        QVERIFY(PictureCheck::distinctColours(mix, QRect(490, 10, 300, 160)) > 6);
        QVERIFY(mix.save(TestSupport::outputFolder() + QStringLiteral("/published-mix.png")));

        // Without its canvas the teacher's tile falls back to its own painting.
        holder->setLocalPreview(0, false);
        QVERIFY(holder->leaveChannel());
        QTRY_VERIFY(engine->localFrame().isNull());
    }
};

QTEST_MAIN(TestVideoTileRendering)
#include "tst_videotilerendering.moc"
