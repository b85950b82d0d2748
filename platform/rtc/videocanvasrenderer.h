#pragma once

#include "rtcbase.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace rtc {

// Paints video frames into the windows the program named as canvases. The
// window must be one of this process's widgets (found by its native id);
// the frame is drawn under the widget's own painting and its children, so
// whatever the widget draws on top (borders, name bars, buttons) stays.
// While a frame covers a canvas the canvas paints opaque, so that a new frame
// repaints the canvas alone and not every widget under it.
class VideoCanvasRenderer : public QObject
{
    Q_OBJECT

public:
    // The local user's stream; remote streams are keyed by their uid.
    static constexpr qint64 LocalStream = -1;

    explicit VideoCanvasRenderer(QObject *parent = nullptr);
    ~VideoCanvasRenderer() override;

    // `view` 0 removes the stream's canvas. Answers false when the window
    // is not one of this process's widgets (the stream is then not drawn).
    bool setCanvas(qint64 stream, view_t view, int renderMode);
    void clear();

    // Remembers the stream's latest frame and repaints its canvas.
    void setFrame(qint64 stream, const QImage &frame);
    QImage frame(qint64 stream) const { return m_frames.value(stream); }
    void dropFrame(qint64 stream);

    QWidget *canvasWidget(qint64 stream) const;

    // Draws `frame` into `target` as a canvas of that render mode would.
    static void paintFrame(QPainter &painter, const QRect &target, const QImage &frame, int renderMode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Canvas
    {
        QPointer<QWidget> widget;
        int renderMode = RENDER_MODE_HIDDEN;
        // Whether this renderer made the widget paint opaque.
        bool madeOpaque = false;
    };

    void release(qint64 stream);
    // Opaque while the canvas has a frame to cover it with, as it was otherwise.
    void updateOpacity(qint64 stream);
    qint64 streamOf(const QObject *widget) const;

    QHash<qint64, Canvas> m_canvases;
    QHash<qint64, QImage> m_frames;
};

} // namespace rtc
