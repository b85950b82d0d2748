/*
 * Watches a window through an event filter and, where transparent pixels would show black, masks
 * it to what it paints. Show and resize lead to one update, which renders the window into an
 * image, thresholds its alpha into a region and sets or clears the mask.
 */
#include "kvopaqueshape.h"

#include "platform/compositing.h"

#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QWidget>

// The threshold stays within 1 to 255: at 0 even unpainted pixels would be kept and the shape
// would be the whole rectangle.
KvOpaqueShape::KvOpaqueShape(QWidget *window, int minimumAlpha)
    : QObject(window)
    , m_window(window)
    , m_minimumAlpha(qBound(1, minimumAlpha, 255))
{
    window->installEventFilter(this);
}

KvOpaqueShape *KvOpaqueShape::follow(QWidget *window, int minimumAlpha)
{
    if (auto *shape = window->findChild<KvOpaqueShape *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The new threshold takes effect at the next show or resize; nothing is recomputed here.
        shape->m_minimumAlpha = qBound(1, minimumAlpha, 255);
        return shape;
    }
    return new KvOpaqueShape(window, minimumAlpha);
}

QRegion KvOpaqueShape::opaqueRegion(QWidget *window, int minimumAlpha)
{
    if (window->size().isEmpty())
        return QRegion();
    QImage picture(window->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Without the mask set before: rendered through it, the picture would
    // start at the mask's corner.
    window->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    // Kept pixels become opaque, the others fully transparent: the alpha
    // mask of that is the shape.
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qAlpha(line[x]) >= minimumAlpha ? 0xff000000 : 0;
    }
    return QRegion(QBitmap::fromImage(picture.createAlphaMask()));
}

bool KvOpaqueShape::eventFilter(QObject *watched, QEvent *event)
{
    // A resize while hidden can be skipped, as the next show takes the shape anew.
    if (watched == m_window
        && (event->type() == QEvent::Show || (event->type() == QEvent::Resize && m_window->isVisible())))
        updateShape();
    return QObject::eventFilter(watched, event);
}

void KvOpaqueShape::updateShape()
{
    const QRegion shape = platform::transparentPixelsShowBlack() ? opaqueRegion(m_window, m_minimumAlpha) : QRegion();
    if (shape.isEmpty() || shape == QRegion(m_window->rect())) {
        // Only a mask set by this object is cleared.
        if (m_cut)
            m_window->clearMask();
        m_cut = false;
        return;
    }
    m_window->setMask(shape);
    m_cut = true;
}
