/*
 * Takes a test from a shown class page to one the teacher can use, and builds window records for
 * the share picker. Entry looks up today's lesson, checks what it needs at once, hands the lesson
 * to the page, then waits on conditions while events keep running. The first step to fail ends the
 * entry and leaves its reason in `failure`, which a successful entry does not touch.
 */
#include "classpagefixture.h"

#include "classroom/kvbasicframe.h"
#include "devserver/devserverfixture.h"

#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/rtcfactory.h"

#include "toastlog.h"
#include "widgetlookup.h"

#include <QDate>
#include <QJsonObject>
#include <QStackedWidget>
#include <QTest>

namespace ClassPageFixture {

LessonRecord todaysLesson(DevServerFixture &server)
{
    const QJsonObject lesson = server.data().lastLessonOf(301, QDate::currentDate());
    LessonRecord record;
    // A missing key reads as 0, so with no lesson today the plan is 0, which enterTodaysLesson
    // rejects with its `planId < 1` check.
    record.planId = lesson.value("plan_id").toInt();
    record.classId = 301;
    record.courseId = lesson.value("course_id").toInt();
    record.multiPlay = true;
    return record;
}

int enterTodaysLesson(KvBasicFrame *frame, DevServerFixture &server, int timeoutMs, QString &failure)
{
    const LessonRecord lesson = todaysLesson(server);
    if (lesson.planId < 1) {
        failure = QStringLiteral("the demo data has no lesson today");
        return 0;
    }
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame)) {
        failure = QStringLiteral("the class page's window did not show");
        return 0;
    }
    rtc::LocalRtcEngine *engine = rtc::localRtcEngine();
    if (!engine || !engine->isInitialized()) {
        failure = QStringLiteral("the video engine did not start");
        return 0;
    }
    // Set up before GoToClassRoom, so that notices raised during the entry itself can be found by
    // the last wait below.
    ToastLog entryNotices(frame);
    if (!frame->GoToClassRoom(lesson)) {
        failure = QStringLiteral("the class page refused the lesson");
        return 0;
    }
    // Each call gets the full `timeoutMs`: with 5000, the four waits below can take up to 20
    // seconds together.
    const auto waitFor = [timeoutMs, &failure](const char *what, auto condition) {
        if (QTest::qWaitFor(condition, timeoutMs))
            return true;
        failure = QString::fromLatin1(what);
        return false;
    };
    // The && chain stops at the first wait that times out, so `failure` names that one and the
    // later conditions are not tried.
    const bool ready = waitFor("the class page did not show",
                               [frame] {
                                   return frame->isVisible()
                                       && WidgetLookup::child<QStackedWidget>(frame, "stackedWidget")->currentIndex()
                                       == 1;
                               })
        && waitFor("the class's channel was not opened once",
                   [&] { return server.channel().openingRequests(lesson.planId).size() == 1; })
        && waitFor("the camera's preview did not start", [engine] { return engine->isPreviewing(); })
        // The entry's device check tells what is in use, and its notice goes.
        && waitFor("the entry's device check told nothing",
                   [&entryNotices] { return entryNotices.texts().join('|').contains(QLatin1String("now using mic")); });
    return ready ? lesson.planId : 0;
}

platform::TopLevelWindow desktopWindow(quint32 id, const QString &title)
{
    platform::TopLevelWindow window;
    window.id = id;
    window.title = title;
    window.className = QStringLiteral("Editor");
    window.visible = window.decorated = true;
    return window;
}

} // namespace ClassPageFixture
