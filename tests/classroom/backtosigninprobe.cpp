// The class page run as the program runs it, inside its own event loop, for
// the back-to-sign-in test:
//
//     backtosigninprobe <way>
//
// It enters a class of a stand-in server, takes one way into one of the
// page's waits (a menu, a dialog, a question, a synchronous request) and,
// from inside that wait, goes back to sign-in as the teacher does from the
// reconnect question. It prints what it saw on standard output ("inside:"
// with the loop level of the wait, "gone after the loop", what the server
// received after the answer, ...) and ends as the program ends: its loop
// ends, the window goes and exit status 0.
//
// Started with a folder as its one argument it is the program started
// again: it writes $ORBEL_PROBE_RELAUNCHED and ends.

#include "activities/quicktest.h"
#include "activities/quicktestwebpage.h"
#include "classroom/chatwidget.h"
#include "classroom/kvbasicframe.h"
#include "classroom/studentinfolist.h"
#include "core/kvanimationtip.h"
#include "core/qtlogtextbrows.h"
#include "core/videouids.h"
#include "devserver/devserverfixture.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"
#include "video/agorarenderview.h"
#include "platform/capturecommand.h"
#include "platform/capturecommandsender.h"
#include "platform/processlookup.h"
#include "video/kvprocessmanage.h"
#include "video/kvsharewindowtopbar.h"
#include "video/studentviewmanager.h"

#include "classpagefixture.h"
#include "modalanswer.h"
#include "widgetlookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int WaitMs = 20000;

// Set once the reconnect question is answered: what the client sends and
// re-sends from then on is counted.
bool s_answered = false;
QElapsedTimer s_sinceAnswer;
int s_resent = 0;
qint64 s_lastSentMs = -1;
// The endpoints the client posted to after the answer.
QStringList s_postedAfterAnswer;
// Set once the main window has closed: the windows mapped from then on.
bool s_closed = false;
QStringList s_mappedAfterClose;
// Boxes that came up modal on the screen after the answer, each with the
// time it came: they would hold the program's end until someone answered.
QStringList s_modalAfterAnswer;
// The helper program this one started, as it was at the answer.
qint64 s_helperPid = 0;
QtMessageHandler s_logHandler = nullptr;

void countRequests(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (s_answered) {
        if (message.startsWith(QLatin1String("warning post times")) || message.startsWith(QLatin1String("POST Retry")))
            ++s_resent;
        // Written as each request is posted.
        if (message.startsWith(QLatin1String("Http url = "))) {
            s_lastSentMs = s_sinceAnswer.elapsed();
            s_postedAfterAnswer << message.section(QStringLiteral("/interface/"), 1);
        }
    }
    s_logHandler(type, context, message);
}

void answered()
{
    s_answered = true;
    s_sinceAnswer.start();
    s_helperPid = KvProcessManage::instance()->startedPid();
}

// Notes the main window's close, and every window put on the screen after
// it: a window's own show event comes as it is mapped, and never for a
// widget kept off the screen. A box that comes up modal after the answer is
// noted too, and ended, as nobody would answer it.
class MapWatch : public QObject
{
public:
    QPointer<QWidget> mainWindow;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == mainWindow && event->type() == QEvent::Close)
            s_closed = true;
        // Looked at only for a show event: other events reach objects still
        // being built.
        if (event->type() != QEvent::Show)
            return QObject::eventFilter(watched, event);
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window)
            return QObject::eventFilter(watched, event);
        QWidget *shown = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window)
                shown = widget;
        }
        const QString name = shown
            ? QString::fromLatin1(shown->metaObject()->className()) + QLatin1Char(' ') + WidgetLookup::texts(shown)
            : window->title();
        if (s_closed)
            s_mappedAfterClose << name;
        if (s_answered && shown && shown->isModal()) {
            s_modalAfterAnswer << QStringLiteral("%1 %2 ms").arg(name).arg(s_sinceAnswer.elapsed());
            QMetaObject::invokeMethod(shown, "reject", Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

template<typename T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

QString modalClass()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
}

QMenu *shownMenu()
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    return menu && menu->isVisible() ? menu : nullptr;
}

// Waits until the quick-test page has loaded and opened its web channel.
bool waitForQuickTestPage(QuickTest *test)
{
    QuickTestWebPage *page = test->webPage();
    if (!page)
        return false;
    auto ready = std::make_shared<bool>(false);
    auto asking = std::make_shared<bool>(false);
    return QTest::qWaitFor(
        [page, ready, asking] {
            if (!*asking) {
                *asking = true;
                page->evaluate(QStringLiteral("window.channelReady === true"), [ready, asking](const QVariant &value) {
                    *ready = value.toBool();
                    *asking = false;
                });
            }
            return *ready;
        },
        WaitMs);
}

class Probe : public QObject
{
public:
    Probe(DevServerFixture &server, KvBasicFrame *frame)
        : m_server(server)
        , m_frame(frame)
    {
        connect(&m_server.http(), &DevHttpServer::apiRequestReceived, this, [this](const QString &path) {
            const QJsonObject params = m_server.http().lastParams(path);
            const QString request = path == QLatin1String("message/add")
                ? QStringLiteral("%1 %2").arg(params.value("type").toInt()).arg(params.value("content").toString())
                : path;
            m_requests << request;
            // Held from its arrival on: this request and no other.
            if (request == m_holdOnArrival) {
                m_holdOnArrival.clear();
                m_server.http().injectFault(path, DevFault::delay(60000), 1);
                say(QStringLiteral("held: ") + request);
            }
            // Answered late, after the answer.
            if (s_answered && request == m_slowOnArrival) {
                m_slowOnArrival.clear();
                m_server.http().injectFault(path, DevFault::delay(2500), 1);
            }
            if (!s_answered)
                return;
            m_after << request;
            if (request == QLatin1String("1100 close"))
                m_closedPlans << params.value("plan_id").toInt();
        });
    }

    bool run(const QString &way);
    // What the server received after the answer, the plans closed then and
    // the plan of the class entered.
    QStringList after() const { return m_after; }
    QList<int> closedPlans() const { return m_closedPlans; }
    int planId() const { return m_planId; }

private:
    using Condition = std::function<bool()>;

    void startEntering();
    bool isInClass() const;
    bool enterClass();
    bool startClass();
    bool giveTheFloor(int uid);
    // Once `inside` holds, from within the wait it names: back to sign-in.
    // `request` names the request that the wait waits for, if any.
    void backToSignInWhen(const QString &wait, Condition inside, const QString &request = QString());
    // Once `ready` holds, `then` runs where the loop then is.
    void when(Condition ready, std::function<void()> then);
    bool sawRequest(const QString &request) const { return m_requests.contains(request); }
    void clickMenuItem(const QString &text);

    DevServerFixture &m_server;
    QPointer<KvBasicFrame> m_frame;
    int m_planId = 0;
    QStringList m_requests;
    QStringList m_after;
    QList<int> m_closedPlans;
    // The request that the server holds once it arrives.
    QString m_holdOnArrival;
    // The request that the server answers 2.5 s late when it arrives after the answer.
    QString m_slowOnArrival;
};

void Probe::when(Condition ready, std::function<void()> then)
{
    auto *look = new QTimer(this);
    connect(look, &QTimer::timeout, this, [look, ready, then] {
        if (!ready())
            return;
        look->stop();
        look->deleteLater();
        then();
    });
    look->start(20);
}

void Probe::backToSignInWhen(const QString &wait, Condition inside, const QString &request)
{
    when(inside, [this, wait, request] {
        say(QStringLiteral("inside: %1 (loop level %2)").arg(wait).arg(QThread::currentThread()->loopLevel()));
        if (!request.isEmpty())
            say(QStringLiteral("waited for: ") + request);
        // The reconnect question, answered with its "back to login" button.
        ModalAnswer::next(
            [](QWidget *question) {
                say(QStringLiteral("helper running at the answer: %1")
                        .arg(platform::CaptureCommandSender::isHelperListening() ? "yes" : "no"));
                answered();
                ModalAnswer::click(question, QStringLiteral("pushButton_OK"));
            },
            WaitMs);
        m_frame->onShowReconnectDialog();
        say(QStringLiteral("answered"));
    });
}

void Probe::clickMenuItem(const QString &text)
{
    QMenu *menu = shownMenu();
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    say(QStringLiteral("no menu item %1").arg(text));
}

void Probe::startEntering()
{
    const LessonRecord lesson = ClassPageFixture::todaysLesson(m_server);
    m_planId = lesson.planId;
    m_frame->GoToClassRoom(lesson);
}

bool Probe::isInClass() const
{
    return m_frame && m_frame->isVisible() && child<QStackedWidget>(m_frame, "stackedWidget")->currentIndex() == 1
        && m_server.channel().openingRequests(m_planId).size() == 1 && m_frame->isMediaStarted()
        && StudentViewManager::instance()->findView(VideoUid::Teacher);
}

bool Probe::enterClass()
{
    startEntering();
    return QTest::qWaitFor([this] { return isInClass(); }, WaitMs);
}

bool Probe::startClass()
{
    QTest::mouseClick(child<QPushButton>(m_frame, "btnStartClass"), Qt::LeftButton);
    return QTest::qWaitFor([this] { return m_frame->isClassStarted(); }, WaitMs);
}

bool Probe::giveTheFloor(int uid)
{
    const QString token =
        m_server.data().studentByUid(QString::number(uid)).value(QStringLiteral("token")).toString().left(5);
    m_server.sendStudentSignal(m_planId, uid, 1006, QStringLiteral("online"));
    m_server.sendStudentSignal(m_planId, uid, 1002, QStringLiteral("ask"));
    const UidToken key(uid, token.toInt(nullptr, 16));
    if (!QTest::qWaitFor([&] { return TzWebsocketMode::instance()->GetOnlineRecord(key).handUp == 1; }, WaitMs))
        return false;
    TzHttpFnc::instance()->SendSpeakingSignal(uid, token, QStringLiteral("agree"));
    return QTest::qWaitFor([] { return !TzWebsocketMode::instance()->GetSpeakingUids().isEmpty(); }, WaitMs);
}

bool Probe::run(const QString &way)
{
    if (way == QLatin1String("groups fail")) {
        // The class's groups cannot be read: a box says so, the entry goes
        // on and the program with it, until the teacher goes back to sign-in.
        m_server.http().injectFault(QStringLiteral("group/classlist"), DevFault::notJson(), 1);
        when([] { return modalClass() == QLatin1String("KvMessageBox"); },
             [] {
                 say(QStringLiteral("box: ") + QApplication::activeModalWidget()->findChild<QLabel *>()->text());
                 ModalAnswer::click(QApplication::activeModalWidget(), QStringLiteral("pushButton_OK"));
             });
        backToSignInWhen(QStringLiteral("the class page after the box"), [this] { return isInClass(); });
        startEntering();
        return true;
    }
    if (way == QLatin1String("class load course") || way == QLatin1String("class load groups")) {
        // The class's waits while it is entered: its course, then its groups.
        const QString path = way == QLatin1String("class load course") ? QStringLiteral("course/getname")
                                                                       : QStringLiteral("group/classlist");
        m_server.http().injectFault(path, DevFault::delay(60000), 1);
        // With the log viewer open: a window that shows on, whose program
        // must end all the same.
        if (way == QLatin1String("class load groups"))
            QtLogTextBrows::showLogWindow();
        backToSignInWhen(
            way, [this, path] { return sawRequest(path); }, path);
        startEntering();
        return true;
    }
    if (way.endsWith(QLatin1String("helper running")) || way == QLatin1String("class ended, helper running")) {
        // The window-capture helper starts with the class, and stays while
        // the probe runs.
        KvProcessManage::setHelperFolder(qEnvironmentVariable("ORBEL_BIN_DIR"));
        qputenv("ORBEL_WATCHED_CLIENT", QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit());
    }
    if (!enterClass()) {
        say(QStringLiteral("the class was not entered"));
        return false;
    }
    const bool startsTheClass = way.startsWith(QLatin1String("start"))
        || way == QLatin1String("red packet opened during the start");
    if (!startsTheClass && !startClass()) {
        say(QStringLiteral("the class did not start"));
        return false;
    }
    DevHttpServer &http = m_server.http();
    StudentInfoList *panel = m_frame->studentInfoList();
    const auto modalIs = [](const char *className) {
        return [className] { return modalClass() == QLatin1String(className); };
    };
    // A request held by the server until long after the way back has ended the program.
    const DevFault held = DevFault::delay(60000);

    if (way == QLatin1String("more menu")) {
        backToSignInWhen(way, [] { return shownMenu() != nullptr; });
        QTest::mouseClick(child<QPushButton>(panel, "btnMore"), Qt::LeftButton);
    } else if (way == QLatin1String("random pick") || way == QLatin1String("buzzer")) {
        const bool random = way == QLatin1String("random pick");
        when([] { return shownMenu() != nullptr; },
             [this, random] { clickMenuItem(random ? QStringLiteral("random call") : QStringLiteral("responder")); });
        backToSignInWhen(way, modalIs(random ? "RandDialog" : "answerdlg"));
        QTest::mouseClick(child<QPushButton>(panel, "btnMore"), Qt::LeftButton);
    } else if (way == QLatin1String("red packet")) {
        when([] { return shownMenu() != nullptr; }, [this] { clickMenuItem(QStringLiteral("red packet")); });
        backToSignInWhen(way, modalIs("RedPacketDialog"));
        // The dialog opens in the program's loop, once the class's points have come.
        QTest::mouseClick(child<QPushButton>(panel, "btnMore"), Qt::LeftButton);
    } else if (way == QLatin1String("red packet opened during the start")) {
        // The red packet is asked for, its points come late; meanwhile the
        // teacher starts the class, and goes back to sign-in while the
        // server opens it. The close of the class left answers late too, so
        // the points arrive while the way out waits for it.
        http.injectFault(QStringLiteral("redPacket/getPlanPoint"), DevFault::delay(1500), 1);
        http.injectFault(QStringLiteral("message/add"), held, 1);
        http.injectFault(QStringLiteral("message/add"), DevFault::delay(2500), 1);
        m_requests.clear();
        when([] { return shownMenu() != nullptr; }, [this] { clickMenuItem(QStringLiteral("red packet")); });
        when([this] { return sawRequest(QStringLiteral("redPacket/getPlanPoint")); },
             [this] { QTest::mouseClick(child<QPushButton>(m_frame, "btnStartClass"), Qt::LeftButton); });
        backToSignInWhen(
            way, [this] { return sawRequest(QStringLiteral("1100 open")); }, QStringLiteral("1100 open"));
        QTest::mouseClick(child<QPushButton>(panel, "btnMore"), Qt::LeftButton);
    } else if (way == QLatin1String("red packet points late")) {
        // The red packet is asked for, and the teacher goes back to sign-in
        // from the question of the exit button before its points come. They
        // come while the way out waits for the server to forbid the hands.
        http.injectFault(QStringLiteral("redPacket/getPlanPoint"), DevFault::delay(900), 1);
        m_slowOnArrival = QStringLiteral("1004 disable_all");
        when([] { return shownMenu() != nullptr; }, [this] { clickMenuItem(QStringLiteral("red packet")); });
        when([this] { return sawRequest(QStringLiteral("redPacket/getPlanPoint")); },
             [this] { QTest::mouseClick(child<QPushButton>(m_frame, "btnExitClass"), Qt::LeftButton); });
        backToSignInWhen(way, [this, modalIs] {
            return sawRequest(QStringLiteral("redPacket/getPlanPoint")) && modalIs("KvMessageBox")();
        });
        QTest::mouseClick(child<QPushButton>(panel, "btnMore"), Qt::LeftButton);
    } else if (way == QLatin1String("class ended, helper running")) {
        // The class has ended and the helper started with it still runs:
        // the class page is left by the way back alone.
        ModalAnswer::clickButton(QStringLiteral("pushButton_OK"), WaitMs);
        QTest::mouseClick(child<QPushButton>(m_frame, "btnExitClass"), Qt::LeftButton);
        if (m_frame->isClassStarted()) {
            say(QStringLiteral("the class did not end"));
            return false;
        }
        backToSignInWhen(way, [] { return true; });
    } else if (way == QLatin1String("exit question")) {
        backToSignInWhen(way, modalIs("KvMessageBox"));
        QTest::mouseClick(child<QPushButton>(m_frame, "btnExitClass"), Qt::LeftButton);
    } else if (way == QLatin1String("exit close request")) {
        // Other class commands (the join's layout) may come first.
        m_holdOnArrival = QStringLiteral("1100 close");
        ModalAnswer::clickButton(QStringLiteral("pushButton_OK"), WaitMs);
        backToSignInWhen(
            way, [this] { return sawRequest(QStringLiteral("1100 close")); }, QStringLiteral("1100 close"));
        QTest::mouseClick(child<QPushButton>(m_frame, "btnExitClass"), Qt::LeftButton);
    } else if (way.startsWith(QLatin1String("exit finishAll"))) {
        // A student speaks: the class closes, then every speaker is stopped.
        if (!giveTheFloor(20001)) {
            say(QStringLiteral("nobody speaks"));
            return false;
        }
        http.injectFault(QStringLiteral("message/add"), DevFault::delay(0), 1);
        // "network gone": no class command after the close is answered any more.
        http.injectFault(QStringLiteral("message/add"), held, way.contains(QLatin1String("network gone")) ? 100 : 1);
        ModalAnswer::clickButton(QStringLiteral("pushButton_OK"), WaitMs);
        m_requests.clear();
        backToSignInWhen(
            way, [this] { return sawRequest(QStringLiteral("1104 finishAll")); }, QStringLiteral("1104 finishAll"));
        QTest::mouseClick(child<QPushButton>(m_frame, "btnExitClass"), Qt::LeftButton);
    } else if (way == QLatin1String("share bar exit question")) {
        // The share bar's own 下课 button asks before the class ends.
        KvShareWindowTopBar *bar = nullptr;
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *found = qobject_cast<KvShareWindowTopBar *>(widget))
                bar = found;
        }
        if (!bar) {
            say(QStringLiteral("no share bar"));
            return false;
        }
        backToSignInWhen(way, modalIs("KvConfirmDialog"));
        child<QPushButton>(bar, "Btn_exitClass")->click();
    } else if (way == QLatin1String("start balance")) {
        http.injectFault(QStringLiteral("play/IsHavePrice"), held, 1);
        backToSignInWhen(
            way, [this] { return sawRequest(QStringLiteral("play/IsHavePrice")); }, QStringLiteral("play/IsHavePrice"));
        QTest::mouseClick(child<QPushButton>(m_frame, "btnStartClass"), Qt::LeftButton);
    } else if (way == QLatin1String("start no balance")) {
        http.injectFault(QStringLiteral("play/IsHavePrice"), DevFault::appError(1, QStringLiteral("no balance")), 1);
        backToSignInWhen(way, modalIs("KvMessageBox"));
        QTest::mouseClick(child<QPushButton>(m_frame, "btnStartClass"), Qt::LeftButton);
    } else if (way.startsWith(QLatin1String("start open")) || way == QLatin1String("start start")
               || way == QLatin1String("start hands forbid")) {
        const QString request = way.startsWith(QLatin1String("start open")) ? QStringLiteral("1100 open")
            : way == QLatin1String("start start")                           ? QStringLiteral("1009 start")
                                                                            : QStringLiteral("1004 disable_all");
        const int before = way.startsWith(QLatin1String("start open")) ? 0
            : way == QLatin1String("start start")                      ? 1
                                                                       : 2;
        if (before > 0)
            http.injectFault(QStringLiteral("message/add"), DevFault::delay(0), before);
        // "network gone": no class command is answered any more, the close
        // that the way back sends included.
        http.injectFault(QStringLiteral("message/add"), held, way.endsWith(QLatin1String("network gone")) ? 100 : 1);
        m_requests.clear();
        backToSignInWhen(
            way, [this, request] { return sawRequest(request); }, request);
        QTest::mouseClick(child<QPushButton>(m_frame, "btnStartClass"), Qt::LeftButton);
    } else if (way == QLatin1String("resend start")) {
        // The channel came back while the class runs: the class is opened again.
        http.injectFault(QStringLiteral("message/add"), held, 1);
        m_requests.clear();
        backToSignInWhen(
            way, [this] { return sawRequest(QStringLiteral("1100 open")); }, QStringLiteral("1100 open"));
        emit TzWebsocketMode::instance()->emitConnectTip(QStringLiteral("resend_start"), 0, 0);
    } else if (way == QLatin1String("hands forbid box")) {
        http.injectFault(QStringLiteral("message/add"), held, 1);
        m_requests.clear();
        backToSignInWhen(
            way, [this] { return sawRequest(QStringLiteral("1004 enable_all")); }, QStringLiteral("1004 enable_all"));
        QTest::mouseClick(panel->forbidHandsUpCheckBox(), Qt::LeftButton);
    } else if (way == QLatin1String("gallery")) {
        if (!giveTheFloor(20001)) {
            say(QStringLiteral("nobody speaks"));
            return false;
        }
        http.injectFault(QStringLiteral("message/add"), held, 1);
        m_requests.clear();
        // The layout the class's stream is told (signal 1103).
        backToSignInWhen(way, [this] {
            return std::any_of(m_requests.cbegin(), m_requests.cend(),
                               [](const QString &request) { return request.startsWith(QLatin1String("1103 ")); });
        });
        QTest::mouseClick(child<QToolButton>(m_frame, "btnGallery"), Qt::LeftButton);
    } else if (way == QLatin1String("camera menu") || way == QLatin1String("microphone menu")) {
        backToSignInWhen(way, [] { return shownMenu() != nullptr; });
        QTest::mouseClick(child<QToolButton>(m_frame, way == QLatin1String("camera menu") ? "btnCamera" : "btnMic"),
                          Qt::LeftButton);
    } else if (way == QLatin1String("tile menu")) {
        AgoraRenderView *tile = StudentViewManager::instance()->findView(VideoUid::Teacher);
        backToSignInWhen(way, [] { return shownMenu() != nullptr; });
        QContextMenuEvent event(QContextMenuEvent::Mouse, tile->rect().center(),
                                tile->mapToGlobal(tile->rect().center()));
        QCoreApplication::sendEvent(tile, &event);
    } else if (way == QLatin1String("quick-test menu")) {
        // The quick-test window, opened by the test button, and its page's
        // menu, opened by a right-click on the page.
        QTest::mouseClick(child<QToolButton>(m_frame, "btnTest"), Qt::LeftButton);
        QuickTest *test = m_frame->quickTest();
        if (!test || !QTest::qWaitForWindowExposed(test, WaitMs)) {
            say(QStringLiteral("no quick-test window"));
            return false;
        }
        if (!waitForQuickTestPage(test)) {
            say(QStringLiteral("no quick-test page"));
            return false;
        }
        // The page's own menu, the one with "Inspect".
        backToSignInWhen(way, [] {
            QMenu *menu = shownMenu();
            return menu && menu->actions().size() == 1 && menu->actions().first()->text() == QLatin1String("Inspect");
        });
        // The web engine takes the view's input through its focus proxy.
        QWidget *view = test->webPage()->view();
        QWidget *input = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(input, Qt::RightButton, {}, input->rect().center());
    } else if (way == QLatin1String("typing into the chat")) {
        // The teacher types a line into the chat when the channel drops, and
        // goes on typing as the reconnect question opens: its Enter and a
        // blank go where the keyboard focus then is. The question stays until
        // the channel is back, and the class goes on.
        const QPointer<QTextEdit> input = child<QTextEdit>(m_frame->chatWidget(), "textEdit");
        m_frame->activateWindow();
        QTest::mouseClick(input->viewport(), Qt::LeftButton);
        if (!QTest::qWaitFor([input] { return QApplication::focusWidget() == input; }, WaitMs)) {
            say(QStringLiteral("the chat input takes no focus"));
            return false;
        }
        for (const char key : QByteArray("hello world"))
            QTest::keyClick(QGuiApplication::focusWindow(), key);
        when(modalIs("KvConfirmDialog"), [this, input] {
            const QPointer<QWidget> question = QApplication::activeModalWidget();
            if (!QTest::qWaitForWindowActive(question))
                say(QStringLiteral("the question is not active"));
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
                if (QWindow *focus = QGuiApplication::focusWindow())
                    QTest::keyClick(focus, key);
            }
            const bool asked = question && question->isVisible();
            const bool inClass = m_frame && m_frame->isVisible() && m_frame->isClassStarted();
            say(QStringLiteral("after Enter and Space: %1, %2")
                    .arg(asked ? "asked" : "answered", inClass ? "in the class" : "out of the class"));
            m_server.channel().setHandshake(DevChannelServer::Handshake::Accept);
            // Gone with the good news, and its wait over.
            const int outermost = QThread::currentThread()->loopLevel() - 1;
            when(
                [this, question, outermost] {
                    if ((question && question->isVisible()) || QThread::currentThread()->loopLevel() != outermost
                        || !m_frame)
                        return false;
                    const QList<KvAnimationTip *> tips = m_frame->findChildren<KvAnimationTip *>();
                    return std::any_of(tips.cbegin(), tips.cend(), [](KvAnimationTip *tip) {
                        return WidgetLookup::texts(tip).contains(QLatin1String("reconnect successed!"));
                    });
                },
                [this, input] {
                    say(QStringLiteral("the class goes on: %1, its input holding: %2")
                            .arg(m_frame && m_frame->isVisible() && m_frame->isClassStarted() ? "yes" : "no",
                                 input ? input->toPlainText() : QString()));
                    backToSignInWhen(QStringLiteral("typing into the chat"), [] { return true; });
                });
        });
        m_server.channel().setHandshake(DevChannelServer::Handshake::Hold);
        m_server.channel().dropConnections(m_planId);
    } else if (way == QLatin1String("outage")) {
        // Every connection hangs: the channel's handshakes go unanswered and
        // the class's commands are answered late. The reconnect question
        // comes on its own; every time it shows it is answered.
        http.injectFault(QStringLiteral("message/add"), DevFault::delay(4000), 100);
        m_server.channel().setHandshake(DevChannelServer::Handshake::Hold);
        auto *watch = new QTimer(this);
        auto wasShown = std::make_shared<bool>(false);
        auto asked = std::make_shared<int>(0);
        connect(watch, &QTimer::timeout, this, [this, wasShown, asked] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modalClass() != QLatin1String("KvConfirmDialog")) {
                *wasShown = false;
                return;
            }
            if (std::exchange(*wasShown, true))
                return;
            say(++*asked == 1 ? QStringLiteral("asked") : QStringLiteral("asked again"));
            if (*asked == 1) {
                QTimer::singleShot(200, this, [this] {
                    say(m_frame && m_frame->isHidden() ? QStringLiteral("hidden at once")
                                                       : QStringLiteral("still shown"));
                });
            }
            if (!s_answered)
                answered();
            ModalAnswer::click(modal, QStringLiteral("pushButton_OK"));
        });
        watch->start(20);
        m_server.channel().dropConnections(m_planId);
    } else {
        say(QStringLiteral("no such way: %1").arg(way));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && QFileInfo(QString::fromLocal8Bit(argv[1])).isDir()) {
        QFile mark(QString::fromLocal8Bit(qgetenv("ORBEL_PROBE_RELAUNCHED")));
        return mark.open(QIODevice::WriteOnly) ? 0 : 1;
    }
    if (argc != 2)
        return 2;
    qputenv("ORBEL_RTC_VIRTUAL_DEVICES", "1");
    // As the program sets it: the quick-test page's web engine shares its GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    s_logHandler = qInstallMessageHandler(countRequests);
    MapWatch mapWatch;
    app.installEventFilter(&mapWatch);
    DevServerFixture server;
    if (!server.isRunning()) {
        say(QStringLiteral("no server: %1").arg(server.errorString()));
        return 3;
    }
    server.signInClient();

    // As the program opens it: built, shown, and its loop run.
    auto *frame = new KvBasicFrame;
    mapWatch.mainWindow = frame;
    frame->show();
    const QPointer<KvBasicFrame> window(frame);
    Probe probe(server, frame);
    const QString way = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(0, &probe, [&] {
        say(QStringLiteral("outermost level: %1").arg(QThread::currentThread()->loopLevel()));
        if (!probe.run(way))
            QCoreApplication::exit(4);
        say(QStringLiteral("the way returned; window there: %1").arg(window ? "yes" : "no"));
    });
    const int code = QApplication::exec();
    say(QStringLiteral("loop ended: %1").arg(code));
    say(QStringLiteral("ms from the answer to the end: %1").arg(s_answered ? s_sinceAnswer.elapsed() : -1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!window)
        say(QStringLiteral("gone after the loop"));
    // The stand-in server runs in this process: whatever the client sent at
    // its end reaches it now.
    QTimer drain;
    drain.setSingleShot(true);
    drain.start(500);
    while (drain.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    say(QStringLiteral("after the answer: ") + probe.after().join(QStringLiteral(", ")));
    QStringList closed;
    for (int plan : probe.closedPlans())
        closed << QString::number(plan);
    say(QStringLiteral("closed plans: %1 (entered %2)").arg(closed.join(QLatin1Char(' '))).arg(probe.planId()));
    say(QStringLiteral("re-sent after the answer: %1").arg(s_resent));
    say(QStringLiteral("ms from the answer to the last request sent: %1").arg(s_lastSentMs));
    say(QStringLiteral("posted after the answer: ") + s_postedAfterAnswer.join(QStringLiteral(", ")));
    say(QStringLiteral("mapped after the close: ") + s_mappedAfterClose.join(QStringLiteral(", ")));
    say(QStringLiteral("modal after the answer: ") + s_modalAfterAnswer.join(QStringLiteral(", ")));
    // A helper left running would watch for the program started again.
    const bool helperAlive = s_helperPid > 0 && platform::ProcessLookup::isAlive(s_helperPid);
    say(QStringLiteral("helper alive after the end: %1").arg(helperAlive ? "yes" : "no"));
    if (helperAlive)
        platform::CaptureCommandSender::send(platform::CaptureCommand::Close, "close");
    return code;
}
