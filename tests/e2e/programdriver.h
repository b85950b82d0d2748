#pragma once

// Drives the real programs from outside, as a teacher would: the stand-in
// server runs with its simulated students, the client is driven by X input
// events (xdotool), and every step reads its result from what the server
// saw, from the screen and from the client's log.
//
// The helpers check what they do with Qt Test's macros: a caller that goes
// on after one looks at QTest::currentTestFailed() first (RETURN_IF_FAILED).
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

// Runs one of the helpers below and returns when it failed.
#define RETURN_IF_FAILED(call) \
    do { \
        call; \
        if (QTest::currentTestFailed()) \
            return; \
    } while (false)

namespace Scenario {
// The client's windows carry its translated title; the sign-in dialog and the
// main window share it and differ in size.
inline const QString ClientTitle = QStringLiteral("直播课堂");
inline constexpr QSize SignInSize(560, 362);
inline constexpr QSize MainSize(1280, 800);
// The box the crash mode shows.
inline const QString ApologyTitle = QStringLiteral("程式崩溃");
} // namespace Scenario

class ProgramDriver : public QObject
{
public:
    // `runName` names this run's screenshots and saved outputs.
    explicit ProgramDriver(const QString &runName);

    // The program's log files of one kind ("log", "ClientExe_*.txt") in its
    // data folder, one after the other.
    static QString programLog(const QString &folder, const QString &pattern);
    // The crash dumps the client left in its data folder.
    static QStringList crashDumps();
    // A process's state letter from /proc ("S", "Z", ...), "gone" when it is no more.
    static QString processState(qint64 pid);
    static bool processGone(qint64 pid);

protected:
    // Runs `condition` every `stepMs` while the event loop turns, until it
    // holds (true) or `timeoutMs` pass (false).
    bool waitFor(const std::function<bool()> &condition, int timeoutMs, int stepMs = 100);
    QString xdotool(const QStringList &args, int timeoutMs = 10000);

    // Starting and stopping the programs. The server's arguments come after
    // the ports, its ready file, "-v 2" and "--seed 1".
    void startServer(const QStringList &arguments = {});
    void launchClient();
    // The client started, its sign-in dialog shown.
    void startClient();
    // Ends what still runs (the client, a client started again by the
    // program itself, the server) and keeps the server's output as
    // <run>-devserver.txt.
    void stopPrograms();
    // The client started by startClient() has ended within `timeoutMs`.
    bool clientEnded(int timeoutMs);

    // Windows of the client, found by title (a pattern; and size), and where they are.
    QStringList clientWindows(const QString &title);
    QString findWindow(const QString &title, const QSize &size);
    QString findWindowNamed(const QString &title);
    // The client's newest visible window that lies wholly within `area` of
    // the screen, titled or not: a menu or another pop-up.
    QString findPopup(const QRect &area);
    QRect windowGeometry(const QString &window);
    QStringList windows();
    // Waits for a shown window of the client titled `title` (a pattern) of `size`.
    QString waitForWindow(const QString &title, const QSize &size, int timeoutMs = 10000);
    // A shown window of any process titled `title` (a pattern), with its process.
    QString findAnyWindow(const QString &title);
    // The window manager's close of `window`: a WM_DELETE_WINDOW client message.
    void closeAsWindowManager(const QString &window);

    // The whole screen as a person sees it, saved as <run>-<name>.png.
    QImage screenshot(const QString &name);
    // Part of the screen, in screen coordinates.
    QImage grabArea(const QRect &area);

    // What the stand-in server printed. A step takes serverMark() before it
    // acts and asks serverSaw() about what came after.
    QString serverOutput();
    int serverMark() { return serverOutput().size(); }
    bool serverSaw(int since, const QString &line, int times, int timeoutMs);
    QString clientLog();

    // Input. Positions are relative to `window`'s top left corner.
    void typeText(const QString &text);
    void key(const QString &keys);
    void clickIn(const QString &window, const QPoint &at);
    // Opens the menu of the button at `at` in the main window and picks its
    // `index`th entry (from 0) with the keyboard.
    void pickFromMenu(const QPoint &at, int index);
    // Clicks at `at` in `window` until the server prints `line` after
    // `since` (a second click only when the first one went unseen).
    bool clickUntilServerSees(const QString &window, const QPoint &at, int since, const QString &line);

    // A teacher's steps, each checked as far as this run needs it.
    // teacher / 123456, typed in again until the server answers.
    void signIn();
    // After the sign-in was accepted: the main window shows the calendar.
    void awaitCalendar();
    void enterTodaysClass();
    void startClass();
    // 下课, confirmed: the server sees the class end.
    void endClass();
    // The class page's close: back to the calendar, the helper closed.
    void leaveClass();
    // 切换账号, confirmed: the program ends and starts again at sign-in.
    void signOut();
    // The client ends with status 0 and starts again at sign-in.
    void awaitSignInAgain();
    // The helper programs now beside the client, added to those seen before.
    QStringList noteHelpers();
    // The helpers seen so far are gone within `timeoutMs`.
    void expectHelpersGone(int timeoutMs);

    // The class's games and tools, each used once.
    void playRedPacket();
    void playRandomPick();
    void playBuzzer();
    // Opens the quick-test window, its page loaded.
    void openQuickTest(QString &window);
    // 收起: the quick-test window goes and the classroom is in front again.
    void collapseQuickTest(const QString &window);
    // A program whose window is shared; it ends with this.
    struct SharedProgram
    {
        ~SharedProgram();
        QProcess process;
    };
    // Shares a window of another program (started into `shared`) and sees
    // it in the class; `titleBar` is the share's title bar.
    void shareWindow(SharedProgram &shared, QString &titleBar);
    // Shares a window of another program, sees it in the class, and stops.
    void shareWindowAndStop();
    // Shares a window, opens the chat panel with the share bar's 讨论
    // (`chatPanel`) and ends the class with its 退出课堂, confirmed.
    void exitClassFromTheShareBar(QString &chatPanel);

    QString m_runName;
    QProcess m_server;
    QProcess m_client;
    QByteArray m_serverText;
    QString m_loginWindow;
    QString m_mainWindow;
    QStringList m_helperPids;
    // The client started again by the program itself, not a child of the test.
    qint64 m_relaunchedPid = 0;
};
