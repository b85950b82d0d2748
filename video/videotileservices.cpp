/*
 * Supplies the neutral answers that need more than an inline default, and holds the pointer
 * through which callers reach the installed services.
 */
#include "videotileservices.h"

#include <QPainter>
#include <QPainterPath>

namespace {

VideoTileServices *s_installed = nullptr;

} // namespace

QString VideoTileServices::studentThumb(int uid) const
{
    Q_UNUSED(uid)
    return QString();
}

QPixmap VideoTileServices::pixmapForUrl(const QString &url) const
{
    // Resources and local files only; downloads are the image loader's.
    if (url.isEmpty())
        return QPixmap();
    // QPixmap takes file and resource paths, not qrc: URLs: cutting three characters turns
    // "qrc:/a.png" into the resource path ":/a.png".
    return QPixmap(url.startsWith(QLatin1String("qrc:")) ? url.mid(3) : url);
}

QPixmap VideoTileServices::defaultPixmap() const
{
    QPixmap picture(90, 90);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf0, 0xf2, 0xf5));
    painter.drawEllipse(picture.rect());
    painter.setBrush(QColor(0xa8, 0xad, 0xb3));
    painter.drawEllipse(QRect(30, 16, 30, 30));
    QPainterPath shoulders;
    shoulders.addEllipse(QRect(17, 52, 56, 50));
    QPainterPath disc;
    disc.addEllipse(QRectF(picture.rect()));
    // The shoulder ellipse runs down to y = 102, past the 90-pixel picture, so it is cut to the
    // round background.
    painter.drawPath(shoulders.intersected(disc));
    return picture;
}

VideoTileServices *VideoTileServices::instance()
{
    static VideoTileServices neutral;
    return s_installed ? s_installed : &neutral;
}

// Pass null before the installed object is destroyed, or instance() goes on returning a dangling
// pointer.
void VideoTileServices::setInstance(VideoTileServices *services)
{
    s_installed = services;
}
