#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

// What a video tile and the class media control read of the classroom around
// them: the class state, layout and camera in use of the main window, the
// messaging model's class state, the roster's and the signed-in account's
// pictures, the image loader and the window their dialogs belong to. The classroom window installs
// its own answers; until then these neutral ones apply (no class running,
// no pictures, a drawn stand-in avatar).
class VideoTileServices
{
public:
    virtual ~VideoTileServices() = default;

    // The main window's "class started" flag.
    virtual bool isClassStarted() const { return false; }
    // The main window's layout (0 gallery, 1 speaker).
    virtual int layoutType() const { return 0; }
    // The window that owns the media control's dialogs; may be null.
    virtual QWidget *dialogParent() const { return nullptr; }
    // The engine's id and name of the camera the main window's camera menu
    // has in use; empty without one.
    virtual QString currentCameraId() const { return QString(); }
    virtual QString currentCameraName() const { return QString(); }
    // The messaging model's class-in-progress flag (the tile menu's guard).
    virtual bool isClassInProgress() const { return false; }
    // The picture address of a student in the roster; empty when unknown.
    virtual QString studentThumb(int uid) const;
    // The signed-in account's large picture address.
    virtual QString teacherPicture() const { return QString(); }
    // The picture for an address (may be null) and the default picture.
    virtual QPixmap pixmapForUrl(const QString &url) const;
    virtual QPixmap defaultPixmap() const;

    static VideoTileServices *instance();
    // Not owned; null restores the neutral answers.
    static void setInstance(VideoTileServices *services);
};
