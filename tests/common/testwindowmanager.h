#pragma once

#include <QString>

#include <memory>

class QProcess;

// A window manager of the test's own (openbox) on the test's X server, for
// what a window manager does to the program's windows: where it puts them,
// and what shows of them where no compositing manager runs, as none runs
// here. It stops with the object.
class TestWindowManager
{
public:
    TestWindowManager();
    ~TestWindowManager();

    // Starts it and waits until it manages windows; false, with the reason
    // in errorString(), when it does not.
    bool start(int timeoutMs = 20000);
    QString errorString() const { return m_error; }

    // Whether a window manager runs on the display (_NET_SUPPORTING_WM_CHECK).
    static bool runs();

private:
    std::unique_ptr<QProcess> m_process;
    QString m_error;
};
