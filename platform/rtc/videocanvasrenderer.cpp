/*
 * Shows streams inside existing widgets by painting from an event filter. m_canvases holds each
 * stream's widget and m_frames its latest picture; they are filled independently, so either may
 * come first. setCanvas() and setFrame() ask for a repaint, and eventFilter() draws when the paint
 * event arrives. A change to either map has to be followed by updateOpacity() or release(), so
 * that the widget's opaque attribute matches what is drawn.
 */
#include "videocanvasrenderer.h"

#include <QDebug>
#include <QEvent>
#include <QPainter>

namespace rtc {

VideoCanvasRenderer::VideoCanvasRenderer(QObject *parent)
    : QObject(parent)
{}

VideoCanvasRenderer::~VideoCanvasRenderer()
{
    clear();
}

bool VideoCanvasRenderer::setCanvas(qint64 stream, view_t view, int renderMode)
{
    // The old binding goes first, so its widget gets back its attribute and loses the filter
    // before the entry is replaced. With a view of 0 nothing more is needed.
    release(stream);
    if (!view)
        return true;
    QWidget *widget = QWidget::find(WId(view));
    if (!widget) {
        qWarning() << "[VideoCanvasRenderer] canvas window is not ours, not drawn:" << Qt::hex << view;
        return false;
    }
    // One window shows one stream: the newest binding wins.
    const qint64 previous = streamOf(widget);
    // streamOf() also answers a value for a widget without a stream, so contains() tells whether
    // there is a binding to release.
    if (previous != stream && m_canvases.contains(previous))
        release(previous);
    m_canvases.insert(stream, Canvas{widget, renderMode});
    widget->installEventFilter(this);
    updateOpacity(stream);
    widget->update();
    return true;
}

void VideoCanvasRenderer::clear()
{
    // release() removes entries from m_canvases, so the loop walks a copy of the keys.
    const auto streams = m_canvases.keys();
    for (qint64 stream : streams)
        release(stream);
    m_frames.clear();
}

void VideoCanvasRenderer::setFrame(qint64 stream, const QImage &frame)
{
    m_frames.insert(stream, frame);
    updateOpacity(stream);
    if (QWidget *widget = canvasWidget(stream))
        widget->update();
}

void VideoCanvasRenderer::dropFrame(qint64 stream)
{
    m_frames.remove(stream);
    updateOpacity(stream);
    if (QWidget *widget = canvasWidget(stream))
        widget->update();
}

QWidget *VideoCanvasRenderer::canvasWidget(qint64 stream) const
{
    // Null for an unknown stream, and also once the widget has been deleted, since QPointer clears
    // itself.
    return m_canvases.value(stream).widget.data();
}

void VideoCanvasRenderer::paintFrame(QPainter &painter, const QRect &target, const QImage &frame, int renderMode)
{
    if (frame.isNull() || target.isEmpty())
        return;
    QSize size = frame.size();
    // FIT shrinks 640 x 480 into 320 x 180 as 240 x 180, with black at the sides. Any other mode
    // gives 320 x 240, and the clip below cuts off the 60 extra rows, half at each end.
    size.scale(target.size(), renderMode == RENDER_MODE_FIT ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(target.center());
    painter.save();
    painter.setClipRect(target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (renderMode == RENDER_MODE_FIT)
        painter.fillRect(target, Qt::black);
    painter.drawImage(placed, frame);
    painter.restore();
}

bool VideoCanvasRenderer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        const qint64 stream = streamOf(watched);
        const QImage frame = m_frames.value(stream);
        if (m_canvases.contains(stream) && !frame.isNull()) {
            // The painter has to end before the widget paints itself, so it lives in this block.
            // The base filter then answers false, which lets the event go on to the widget.
            auto *widget = static_cast<QWidget *>(watched);
            QPainter painter(widget);
            paintFrame(painter, widget->rect(), frame, m_canvases.value(stream).renderMode);
        }
    }
    return QObject::eventFilter(watched, event);
}

void VideoCanvasRenderer::updateOpacity(qint64 stream)
{
    const auto canvas = m_canvases.find(stream);
    if (canvas == m_canvases.end() || !canvas->widget)
        return;
    // Both render modes cover the whole widget: the picture fills it, or
    // black bars fill what the picture leaves.
    const bool covered = !m_frames.value(stream).isNull();
    // An attribute that was already set is left alone; madeOpaque marks just those set here, so a
    // later reset never takes away the widget's own choice.
    if (covered && !canvas->madeOpaque && !canvas->widget->testAttribute(Qt::WA_OpaquePaintEvent)) {
        canvas->widget->setAttribute(Qt::WA_OpaquePaintEvent);
        canvas->madeOpaque = true;
    } else if (!covered && canvas->madeOpaque) {
        canvas->widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
        canvas->madeOpaque = false;
    }
}

void VideoCanvasRenderer::release(qint64 stream)
{
    // take() gives an empty Canvas for an unknown stream, so releasing twice does nothing.
    const Canvas canvas = m_canvases.take(stream);
    if (canvas.widget) {
        if (canvas.madeOpaque)
            canvas.widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
        canvas.widget->removeEventFilter(this);
        canvas.widget->update();
    }
}

qint64 VideoCanvasRenderer::streamOf(const QObject *widget) const
{
    for (auto it = m_canvases.cbegin(); it != m_canvases.cend(); ++it) {
        if (it->widget == widget)
            return it.key();
    }
    // The value -2 means no stream; callers check m_canvases.contains() before acting on it.
    return LocalStream - 1;
}

} // namespace rtc
