/*
 * Carries out the chat's debug commands on the tiles passed in, and opens each log viewer through
 * one shared helper that sizes it and brings it to the front.
 */
#include "chatdebugcommands.h"

#include "livetilelayouts.h"
#include "wstextbrowser.h"

#include "core/qtlogtextbrows.h"

#include <QDebug>

namespace {

void showViewer(QWidget *viewer)
{
    viewer->resize(500, 350);
    viewer->show();
    viewer->activateWindow();
    viewer->raise();
}

} // namespace

void ChatDebugCommands::addUser(LiveTileLayouts *tiles)
{
    // Static, so the number survives between calls: 100, then 101, and clearUsers does not set it
    // back.
    static int nextUid = 100;
    qDebug() << "[KvBasicFrame] onCmdAddUser uid:" << nextUid;
    tiles->addStudent(nextUid);
    ++nextUid;
}

void ChatDebugCommands::clearUsers(LiveTileLayouts *tiles)
{
    qDebug() << "[KvBasicFrame] onCmdClearUser ...";
    tiles->removeAllStudents();
}

void ChatDebugCommands::openQtLogWindow()
{
    // Opened only when none exists; one already open is left as it is.
    if (QtLogTextBrows::openViewer())
        return;
    showViewer(QtLogTextBrows::showLogWindow());
}

void ChatDebugCommands::openSocketLogWindow()
{
    // A null from create() means there is nothing to show, and the command ends quietly.
    if (WsTextBrowser *viewer = WsTextBrowser::create())
        showViewer(viewer);
}
