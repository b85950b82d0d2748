/*
 * Answers the video tiles' questions by reading the main window, the messaging model and the
 * account data at the moment of the call, keeping no state of its own. Without a main window the
 * answers are false, 0, an empty string or a null parent.
 */
#include "classroomtileservices.h"

#include "kvbasicframe.h"

#include "core/kvimagehelper.h"
#include "service/tzendpoints.h"
#include "service/tzwebsocketmode.h"

#include <QUrl>

bool ClassroomTileServices::isClassStarted() const
{
    KvBasicFrame *frame = KvBasicFrame::instance();
    return frame && frame->isClassStarted();
}

int ClassroomTileServices::layoutType() const
{
    KvBasicFrame *frame = KvBasicFrame::instance();
    return frame ? frame->layoutType() : 0;
}

QWidget *ClassroomTileServices::dialogParent() const
{
    return KvBasicFrame::instance();
}

QString ClassroomTileServices::currentCameraId() const
{
    KvBasicFrame *frame = KvBasicFrame::instance();
    return frame ? frame->getCurCameraDeviceID() : QString();
}

QString ClassroomTileServices::currentCameraName() const
{
    KvBasicFrame *frame = KvBasicFrame::instance();
    return frame ? frame->getCurCameraDeviceName() : QString();
}

bool ClassroomTileServices::isClassInProgress() const
{
    // Read from the messaging model, not the main window as in isClassStarted, so the two answers
    // come from separate sources.
    return TzWebsocketMode::instance()->isClassBegined();
}

QString ClassroomTileServices::studentThumb(int uid) const
{
    return GetStudentPictureUrl(TzWebsocketMode::instance()->GetStudentRecord(uid).thumb);
}

QString ClassroomTileServices::teacherPicture() const
{
    return GetUserDataLarge();
}

QPixmap ClassroomTileServices::pixmapForUrl(const QString &url) const
{
    // No address means a null pixmap at once, without asking the image loader.
    if (url.isEmpty())
        return QPixmap();
    return KvImageHelper::GetUrlPixmap(QUrl(url));
}

QPixmap ClassroomTileServices::defaultPixmap() const
{
    const QPixmap picture = KvImageHelper::GetDefaultPixmap();
    // The base class's picture stands in when the loader has none.
    return picture.isNull() ? VideoTileServices::defaultPixmap() : picture;
}
