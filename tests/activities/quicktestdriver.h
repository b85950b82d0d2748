#pragma once

#include <QPoint>
#include <QString>
#include <QVariant>

class QuickTest;

// Drives the quick-test window's real page as a teacher would, and reads
// it back: runs script in the page, waits for a condition, takes screenshots.
class QuickTestDriver
{
public:
    explicit QuickTestDriver(QuickTest *window)
        : m_window(window)
    {}

    // The script's result; an invalid value when the page did not answer in time.
    QVariant js(const QString &script) const;
    bool waitJs(const QString &script, int timeoutMs = 15000) const;
    // Waits until the page opened its web channel.
    bool waitReady(int timeoutMs = 30000) const;
    // Picks the type (1 choice, 2 true or false, 3 blank) and enters the
    // answer ("A,C", "B", a text); true once the send button is enabled.
    bool compose(int type, const QString &answer) const;
    // The window as the screen shows it, into the test output's "activities" folder.
    bool shot(const QString &name) const;
    // The middle of the first element the CSS selector finds, in the view's
    // coordinates; a null point when there is none.
    QPoint centreOf(const QString &selector) const;
    // A left click of the mouse at that point of the view, as a teacher clicks:
    // it reaches whatever the page shows there.
    void click(const QPoint &at) const;

private:
    QuickTest *m_window;
};
