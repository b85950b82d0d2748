#pragma once

// The notices (toasts) a window shows, in the order they appear, with when
// they appeared and how long they stayed, for tests of what the teacher is
// told.

#include "core/kvanimationtip.h"

#include "widgetlookup.h"

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTimer>

// The notices shown over a window from now on, in order, with when they came.
class ToastLog : public QObject
{
public:
    explicit ToastLog(QWidget *window)
        : m_window(window)
    {
        // Those already up belong to what came before.
        for (KvAnimationTip *tip : m_window->findChildren<KvAnimationTip *>())
            m_seen.append(tip);
        m_clock.start();
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { look(); });
        m_poll.start();
    }

    QStringList texts() const
    {
        QStringList texts;
        for (const auto &toast : m_toasts)
            texts << toast.first;
        return texts;
    }
    qint64 at(int index) const { return m_toasts.value(index).second; }
    // From appearing to being closed, in ms; -1 while it is still up.
    qint64 lifetime(int index) const
    {
        const qint64 gone = m_gone.value(index, -1);
        return gone < 0 ? -1 : gone - at(index);
    }
    int size() const { return m_toasts.size(); }
    // Whether every notice up over the window has faded in all the way (for
    // a screenshot that shows them as the teacher reads them).
    bool shownFully() const
    {
        for (KvAnimationTip *tip : m_window->findChildren<KvAnimationTip *>()) {
            if (tip->isVisible() && tip->windowOpacity() < 1.0)
                return false;
        }
        return true;
    }

private:
    void look()
    {
        for (KvAnimationTip *tip : m_window->findChildren<KvAnimationTip *>()) {
            if (!m_seen.contains(tip) && tip->isVisible()) {
                m_seen.append(tip);
                m_toasts.append({WidgetLookup::texts(tip), m_clock.elapsed()});
                m_shown.append(tip);
                m_gone.append(-1);
            }
        }
        for (int i = 0; i < m_shown.size(); ++i) {
            if (m_gone.at(i) < 0 && (!m_shown.at(i) || !m_shown.at(i)->isVisible()))
                m_gone[i] = m_clock.elapsed();
        }
    }

    QWidget *m_window;
    QElapsedTimer m_clock;
    QTimer m_poll;
    QList<QPointer<KvAnimationTip>> m_seen;
    QList<QPair<QString, qint64>> m_toasts;
    QList<QPointer<KvAnimationTip>> m_shown;
    QList<qint64> m_gone;
};
