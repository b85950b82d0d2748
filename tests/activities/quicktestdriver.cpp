/*
 * Works the quick-test window's page from a test by evaluating script in it and turning the
 * asynchronous answer into a plain return value. js() is the base: waitJs() repeats it until the
 * result is true, and compose() and centreOf() build their scripts on it. Clicks and screenshots
 * go through the real widget and screen instead. The event loop runs during the waits, so timers
 * and messages are handled in between.
 */
#include "quicktestdriver.h"

#include "testsupport.h"

#include "activities/quicktest.h"
#include "activities/quicktestwebpage.h"

#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>

QVariant QuickTestDriver::js(const QString &script) const
{
    if (!m_window->webPage())
        return QVariant();
    // Shared with the callback because the answer may come after the wait has given up and this
    // function has returned. References to locals would dangle then.
    auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    m_window->webPage()->evaluate(script, [state](const QVariant &value) {
        state->first = true;
        state->second = value;
    });
    if (!QTest::qWaitFor([state] { return state->first; }, 5000))
        qWarning() << "[QuickTestDriver] no answer from the page within 5 s:" << script;
    return state->second;
}

bool QuickTestDriver::waitJs(const QString &script, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return js(script).toBool(); }, timeoutMs);
}

bool QuickTestDriver::waitReady(int timeoutMs) const
{
    return waitJs(QStringLiteral("window.channelReady === true"), timeoutMs);
}

bool QuickTestDriver::compose(int type, const QString &answer) const
{
    js(QStringLiteral("$('input[name=qtype][value=%1]').click()").arg(type));
    if (type == 1) {
        // Each letter is one click, so "A,C" toggles the boxes A and C. Boxes ticked earlier are
        // not cleared first.
        for (const QString &letter : answer.split(QLatin1Char(',')))
            js(QStringLiteral("$('#choice-boxes input[value=%1]').click()").arg(letter));
    } else if (type == 2) {
        js(QStringLiteral("$('#card-tof input[value=%1]').click()").arg(answer));
    } else {
        // JSON quoting makes any text a valid script literal: the answer say "hi" becomes ["say
        // \"hi\""], and cutting the first and last character leaves the quoted string without its
        // brackets.
        const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{answer}).toJson(QJsonDocument::Compact));
        js(QStringLiteral("$('#blank-answer').val(%1).trigger('input')").arg(literal.mid(1).chopped(1)));
    }
    return waitJs(QStringLiteral("!$('#btn-send').prop('disabled')"));
}

bool QuickTestDriver::shot(const QString &name) const
{
    QTest::qWait(400); // the web page's own drawing reaches the screen
    const QString folder = TestSupport::outputFolder() + QStringLiteral("/activities");
    QDir().mkpath(folder);
    const QPixmap picture = m_window->screen()->grabWindow(m_window->winId());
    return picture.save(folder + QStringLiteral("/quicktest_") + name + QStringLiteral(".png"));
}

QPoint QuickTestDriver::centreOf(const QString &selector) const
{
    const QVariantList box =
        js(QStringLiteral(
               "(function () { var e = document.querySelector('%1'); if (!e) return []; "
               "var r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
               .arg(selector))
            .toList();
    // The script returns an empty list when the selector finds nothing, and a missing answer also
    // converts to an empty list.
    if (box.size() != 2)
        return QPoint();
    return QPoint(qRound(box.at(0).toDouble()), qRound(box.at(1).toDouble()));
}

void QuickTestDriver::click(const QPoint &at) const
{
    if (!m_window->webPage())
        return;
    // The web engine takes the mouse on the widget it draws into.
    QWidget *view = m_window->webPage()->view();
    QWidget *target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
}
