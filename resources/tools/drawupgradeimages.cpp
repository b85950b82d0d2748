// Draws the pictures of the self-update windows into resources/img/upgrade.
// The pictures are committed; run this again only to change them:
//   cmake --build build/debug --target orbel_drawupgradeimages
//   QT_QPA_PLATFORM=offscreen build/debug/bin/orbel_drawupgradeimages resources/img/upgrade

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

#include "imagekit.h"

namespace {

using ImageKit::canvas;
using ImageKit::Drawing;
using ImageKit::roundPen;

// Paints window headers, a close cross and the two layers of a progress bar, and saves them as PNG
// files. Each function makes its own transparent QImage, paints on it, ends the painter and hands
// the image to save(), which adds g_folder. main() must therefore set g_folder before it calls
// them. The header's motif is measured in fractions of the image, so one function serves several
// sizes.
QString g_folder;

void save(const QImage &image, const QString &name)
{
    ImageKit::save(image, g_folder, name);
}

// A header of the upgrade windows: a green-to-blue band with rounded top
// corners, soft circles, and an arrow rising out of a cloud.
void header(const QString &name, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared first; what lies outside the clip
    // below stays transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath shape;
    // The shape ends 8 below the image and its radius is 4, so the lower curves fall outside and
    // the lower corners stay square.
    shape.addRoundedRect(QRectF(0, 0, width, height + 8), 4, 4);
    // The clip stays on for the rest of the painting, so the fill and the circles cannot spill
    // into the rounded corners.
    p.setClipPath(shape);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(0x00, 0xb3, 0x8a));
    sky.setColorAt(1, QColor(0x2f, 0x86, 0xd6));
    p.fillRect(image.rect(), sky);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 24));
    // Meant to be cut by the edges: at 426 x 152 the centre is near (375, 23) and the radius 106,
    // past the top and the right side.
    p.drawEllipse(QPointF(width * 0.88, height * 0.15), height * 0.7, height * 0.7);
    p.drawEllipse(QPointF(width * 0.1, height * 0.95), height * 0.5, height * 0.5);

    // The cloud.
    const QPointF centre(width / 2.0, height * 0.52);
    // Cloud and arrow are measured in this unit, taken from the height alone, so they keep their
    // proportions: about 16.9 at a height of 152 and 25.8 at 232.
    const double unit = height / 9.0;
    p.setBrush(QColor(255, 255, 255, 235));
    QPainterPath cloud;
    // The parts overlap, and the default odd-even rule would leave holes where two of them meet.
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(centre + QPointF(-1.6 * unit, 0.4 * unit), 1.3 * unit, 1.1 * unit);
    cloud.addEllipse(centre + QPointF(0, -0.3 * unit), 1.8 * unit, 1.6 * unit);
    cloud.addEllipse(centre + QPointF(1.7 * unit, 0.5 * unit), 1.2 * unit, 1.0 * unit);
    cloud.addRoundedRect(QRectF(centre.x() - 2.9 * unit, centre.y() + 0.2 * unit, 5.8 * unit, 1.3 * unit), 0.6 * unit,
                         0.6 * unit);
    // Filling one merged path lays the alpha of 235 down once; filling the parts one by one would
    // make the overlaps more opaque.
    p.drawPath(cloud.simplified());

    // The arrow, in the band's colour.
    p.setBrush(QColor(0x17, 0x9c, 0xb0));
    // Runs clockwise from the tip in units from the centre: a head 2.0 wide on a shaft 0.7 wide.
    // The tip at -1.5 and the foot at 1.1 stay within the cloud, which reaches from -1.9 to 1.5.
    const QPolygonF arrow({
        centre + QPointF(0, -1.5 * unit),
        centre + QPointF(1.0 * unit, -0.4 * unit),
        centre + QPointF(0.35 * unit, -0.4 * unit),
        centre + QPointF(0.35 * unit, 1.1 * unit),
        centre + QPointF(-0.35 * unit, 1.1 * unit),
        centre + QPointF(-0.35 * unit, -0.4 * unit),
        centre + QPointF(-1.0 * unit, -0.4 * unit),
    });
    p.drawPolygon(arrow);
    // Ends the painting before the image is read for saving.
    p.end();
    save(image, name);
}

void closeGlyph()
{
    QImage image(14, 13, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2.5, 2), QPointF(11.5, 11));
    p.drawLine(QPointF(11.5, 2), QPointF(2.5, 11));
    p.end();
    save(image, QStringLiteral("close.png"));
}

// The progress bar: a light groove and, drawn over it as the value grows,
// the same groove filled green.
void progress(const QString &name, const QColor &from, const QColor &to)
{
    QImage image(358, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Runs across the full width, so the colour at a given x does not depend on how much of the
    // bar is shown.
    QLinearGradient fill(0, 0, 358, 0);
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The groove lies at y = 6 to 18, centred in the 24 high image, and its radius of half the
    // height rounds the ends. Both layers share this geometry and so cover each other exactly.
    p.drawRoundedRect(QRectF(0, 6, 358, 12), 6, 6);
    p.end();
    save(image, name);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbel_drawupgradeimages <resources/img/upgrade folder>\n");
        return 1;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    // Creates the folder and any missing parents before the first save; an existing folder is left
    // as it is.
    QDir().mkpath(g_folder);

    header(QStringLiteral("bg_prompt.png"), 426, 152);
    header(QStringLiteral("bg_select.png"), 497, 232);
    header(QStringLiteral("bg_download.png"), 426, 168);
    header(QStringLiteral("bg_finish.png"), 428, 152);
    closeGlyph();
    // Equal end colours make the gradient a flat grey.
    progress(QStringLiteral("bg_progress.png"), QColor(0xe8, 0xec, 0xf0), QColor(0xe8, 0xec, 0xf0));
    progress(QStringLiteral("fg_progress.png"), QColor(0x00, 0xc4, 0x7c), QColor(0x2f, 0x9e, 0xd6));
    return 0;
}
