#pragma once

#include "platform/nativewindows.h"

#include <QList>
#include <QObject>

#include <functional>

// The windows that can sensibly be shared, front to back, and their names.
// One instance while a picker lives: the picker's destructor releases it.
class KvShareManage : public QObject
{
    Q_OBJECT

public:
    using WindowSource = std::function<QList<platform::TopLevelWindow>()>;

    static KvShareManage *instance();
    static void release();

    // Empties the list and fills it with every shareable top-level window.
    void RefreashWndInfo();
    QList<quint32> getWndList() const { return m_windows; }
    // The name shown in the picker: the title, "file-<title>" for a file browser.
    QString getWndName(quint32 window) const;

    // Whether a window may be offered: shown, an ordinary framed window,
    // none of the office and chat programs the class never shares, not
    // titled exactly as the client (`ownTitle`).
    static bool isShareable(const platform::TopLevelWindow &window, const QString &ownTitle);
    // The refresh's callback for each top-level window of the desktop:
    // appends it to `list` when it is shareable, logging what it saw.
    // Always true: every window is visited.
    static bool enumWindowsProc(const platform::TopLevelWindow &window, QList<quint32> *list);

    // Tests put a list of their own in place of the desktop's; an empty
    // function goes back to the desktop.
    static void setWindowSourceForTesting(WindowSource source);
    static QList<platform::TopLevelWindow> currentWindows();

private:
    KvShareManage() = default;

    QList<quint32> m_windows;
};
