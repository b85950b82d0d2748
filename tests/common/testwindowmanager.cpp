/*
 * Starts openbox as a child process and waits until it manages the display. Two signs must come
 * together: the property a window manager sets on the root window, which runs() reads over a short
 * X connection of its own, and a marker file that openbox's startup command creates.
 */
#include "testwindowmanager.h"

#include "testsupport.h"

#include "platform/xcbreply.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>

#include <cstring>

TestWindowManager::TestWindowManager() = default;

TestWindowManager::~TestWindowManager()
{
    if (!m_process)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(5000))
        m_process->kill();
}

bool TestWindowManager::start(int timeoutMs)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        m_error = QStringLiteral("openbox is missing: scripts/install-deps.sh installs it");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    const QString started = TestSupport::sandbox() + QStringLiteral("/openbox-started");
    // A marker left by an earlier start would count as this one's and end the wait too soon.
    QFile::remove(started);
    // Its check window comes early in its start: windows shown before the
    // start ends may stay unmapped. The start command comes last.
    m_process->start(
        openbox,
        {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch '%1'").arg(started)});
    if (!m_process->waitForStarted(5000)) {
        m_error = QStringLiteral("openbox did not start: %1").arg(m_process->errorString());
        return false;
    }
    // qWaitFor() keeps the test's own events running between the looks.
    if (!QTest::qWaitFor([&] { return runs() && QFile::exists(started); }, timeoutMs)) {
        m_error = QStringLiteral("openbox did not take the display");
        return false;
    }
    return true;
}

bool TestWindowManager::runs()
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect() returns an object even when it fails, and that too has to be disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Goes on to the screen the display name asks for: for ":0.1" the number is 1 and the loop
    // steps once.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // The 1 asks for an existing atom only, so a server where nobody has used the name answers
    // with none.
    auto atom = platform::xcbReply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr));
    bool found = false;
    if (atom && atom->atom != XCB_ATOM_NONE && screens.rem) {
        auto property = platform::xcbReply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, screens.data->root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
            nullptr));
        // One window id is 4 bytes; a missing property has length 0.
        found = property && xcb_get_property_value_length(property.get()) >= 4;
    }
    xcb_disconnect(connection);
    return found;
}
