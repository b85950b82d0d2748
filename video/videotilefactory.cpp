/*
 * Builds a tile with its name and registers it, and finds a page's tile for a uid.
 */
#include "videotilefactory.h"

#include "agorarenderview.h"
#include "studentviewmanager.h"

#include "core/videouids.h"
#include "service/tzendpoints.h"
#include "service/tzwebsocketmode.h"

AgoraRenderView *VideoTileFactory::create(int uid)
{
    QString name;
    if (uid == VideoUid::Teacher) {
        name = GetUserDataName();
    } else {
        name = TzWebsocketMode::instance()->GetStudentRecord(uid).name;
        if (name.isEmpty())
            name = QStringLiteral("no-user");
    }
    // Created without a parent: the calling page takes ownership by adding it to a layout.
    auto *tile = new AgoraRenderView(nullptr, name, uid);
    tile->muteVideo(false);
    tile->muteMic(false);
    StudentViewManager::instance()->append(tile);
    return tile;
}

// Searches nested widgets too, so it finds tiles in either area of the speaker page.
AgoraRenderView *VideoTileFactory::tileOn(const QWidget *page, int uid)
{
    const QList<AgoraRenderView *> tiles = page->findChildren<AgoraRenderView *>();
    for (AgoraRenderView *tile : tiles) {
        if (tile->uid() == uid)
            return tile;
    }
    return nullptr;
}
