/*
 * Takes a picture of a window or a screen area through the primary QScreen and returns it as
 * RGB32. The constructor just stores the request; grab() settles the area, takes a new picture
 * each time and draws a placeholder when the result is null.
 */
#include "screencapturesource.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace rtc {

ScreenCaptureSource::ScreenCaptureSource(view_t window, const Rectangle &screen, const Rectangle &region,
                                         const ScreenCaptureParameters &parameters)
    : m_window(window)
    , m_screen(screen)
    , m_region(region)
    , m_parameters(parameters)
{}

QImage ScreenCaptureSource::grab() const
{
    Rectangle area = m_region;
    // A region without a usable size falls back to the whole window or to m_screen. A width and
    // height of -1 make grabWindow() reach to the right and bottom edges.
    if (area.width <= 0 || area.height <= 0)
        area = m_window ? Rectangle{0, 0, -1, -1} : m_screen;
    if (!m_window && (area.width <= 0 || area.height <= 0))
        area = Rectangle{0, 0, -1, -1};

    QImage image;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        image = screen->grabWindow(m_window, area.x, area.y, area.width, area.height).toImage();

    const QSize wanted(m_parameters.width, m_parameters.height);
    if (image.isNull()) {
        image = QImage(wanted.isEmpty() ? QSize(640, 360) : wanted, QImage::Format_RGB32);
        image.fill(QColor(48, 48, 48));
        QPainter painter(&image);
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("no picture"));
        return image;
    }
    // This step can only shrink: 1920 x 1080 with 1280 x 1280 wanted becomes 1280 x 720, while a
    // smaller picture keeps its size.
    if (!wanted.isEmpty() && (image.width() > wanted.width() || image.height() > wanted.height()))
        image = image.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace rtc
