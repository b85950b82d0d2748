#pragma once

#include <functional>
#include <utility>

// Tells the class once that an activity window has closed, however it
// closed: its own button, Escape, the window's close, or the window going
// with its parent. The students' screens otherwise keep showing the activity.
class ClosingNotice
{
public:
    explicit ClosingNotice(std::function<void()> send)
        : m_send(std::move(send))
    {}
    ~ClosingNotice() { sendOnce(); }

    ClosingNotice(const ClosingNotice &) = delete;
    ClosingNotice &operator=(const ClosingNotice &) = delete;

    void sendOnce()
    {
        if (m_sent)
            return;
        m_sent = true;
        m_send();
    }
    bool sent() const { return m_sent; }

private:
    std::function<void()> m_send;
    bool m_sent = false;
};
