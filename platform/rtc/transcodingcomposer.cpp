/*
 * Keeps a copy of a mixing layout and paints a picture from it on request. setTranscoding()
 * replaces the layout; compose() then asks its callback for the frame of each user with a visible
 * region and draws it with VideoCanvasRenderer's scaling.
 */
#include "transcodingcomposer.h"

#include "videocanvasrenderer.h"

#include <QPainter>

#include <algorithm>

namespace rtc {

void TranscodingComposer::setTranscoding(const LiveTranscoding &transcoding)
{
    m_settings = transcoding;
    m_users.clear();
    if (transcoding.transcodingUsers) {
        for (unsigned int i = 0; i < transcoding.userCount; ++i)
            m_users.append(transcoding.transcodingUsers[i]);
    }
    // The plain copy above still points into the caller's memory, so these members are cleared;
    // the users live on in m_users.
    m_settings.userCount = 0;
    m_settings.transcodingUsers = nullptr;
    m_settings.transcodingExtraInfo = nullptr;
    m_settings.metadata = nullptr;
    m_settings.watermark = nullptr;
    m_settings.backgroundImage = nullptr;
}

QSize TranscodingComposer::canvasSize() const
{
    // At least 1 x 1, because a zero or negative size would give a null image that cannot be
    // painted on.
    return QSize(qMax(1, m_settings.width), qMax(1, m_settings.height));
}

LiveTranscoding TranscodingComposer::settings() const
{
    return m_settings;
}

QImage TranscodingComposer::compose(const std::function<QImage(uid_t)> &frameOf) const
{
    QImage canvas(canvasSize(), QImage::Format_RGB32);
    canvas.fill(QColor::fromRgb(m_settings.backgroundColor & 0xFFFFFF));
    QVector<TranscodingUser> ordered = m_users;
    // Stable, so users with equal z-orders keep their given order and the later one ends up on
    // top.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TranscodingUser &a, const TranscodingUser &b) { return a.zOrder < b.zOrder; });
    QPainter painter(&canvas);
    for (const TranscodingUser &user : qAsConst(ordered)) {
        const QRect region = clipped(user, canvas.size());
        if (region.isEmpty())
            continue;
        // Set anew for each user because the painter keeps its opacity; it fades the placeholder
        // too.
        painter.setOpacity(qBound(0.0, user.alpha, 1.0));
        const QImage frame = frameOf(user.uid);
        if (frame.isNull()) {
            painter.fillRect(region, QColor(40, 40, 40));
            painter.setPen(Qt::lightGray);
            painter.drawText(region, Qt::AlignCenter, QString::number(user.uid));
        } else {
            VideoCanvasRenderer::paintFrame(painter, region, frame, RENDER_MODE_HIDDEN);
        }
    }
    return canvas;
}

QRect TranscodingComposer::clipped(const TranscodingUser &user, const QSize &canvas)
{
    // On a 640 wide canvas, x 600 with width 100 leaves 40; compose() scales the frame to that
    // remainder.
    return QRect(user.x, user.y, user.width, user.height) & QRect(QPoint(0, 0), canvas);
}

} // namespace rtc
