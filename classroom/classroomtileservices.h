#pragma once

#include "video/videotileservices.h"

// What the video tiles read of the classroom: the main window's class
// state, the messaging model's class-in-progress flag, the roster's and the
// signed-in account's pictures through the image loader. Installed by the
// main window for its lifetime.
class ClassroomTileServices : public VideoTileServices
{
public:
    bool isClassStarted() const override;
    int layoutType() const override;
    QWidget *dialogParent() const override;
    QString currentCameraId() const override;
    QString currentCameraName() const override;
    bool isClassInProgress() const override;
    QString studentThumb(int uid) const override;
    QString teacherPicture() const override;
    QPixmap pixmapForUrl(const QString &url) const override;
    QPixmap defaultPixmap() const override;
};
