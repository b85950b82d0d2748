// Draws the pictures of the window picker and the share tool bars into
// resources/img/sharewindow. The pictures are committed; run this again only
// to change them:
//   cmake --build build/debug --target orbel_drawshareimages
//   QT_QPA_PLATFORM=offscreen build/debug/bin/orbel_drawshareimages resources/img/sharewindow

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>

#include <cstdio>

#include "imagekit.h"

namespace {

using ImageKit::roundPen;

// Paints the panel, buttons, bar backgrounds and white line icons of one picture set and saves
// them as PNG files. main() stores its argument in g_folder and then calls one function per
// picture or group. These pass a lambda to draw(), which has ImageKit paint it and save the result
// under g_folder; icon() adds the pen, size and file ending that the line icons share. Several
// backgrounds get square corners on some sides by letting the rounded shape run past the canvas.
const QColor kWhite(0xff, 0xff, 0xff);
const QColor kBlue(0x19, 0x8f, 0xee);
const QColor kDeepBlue(0x1d, 0x2b, 0x3f);
const QColor kRed(0xf0, 0x4b, 0x4b);
const QColor kGrey(0x99, 0x99, 0x99);

// Must be set before the first draw(), which reads it on every save.
QString g_folder;

void draw(const QString &name, int width, int height, const ImageKit::Drawing &drawing)
{
    ImageKit::save(ImageKit::paint(width, height, drawing), g_folder, name);
}

// fillPath() paints with the given brush and draws no outline, so the painter's own pen and brush
// do not matter here and stay as they were.
void roundedFill(QPainter &p, const QRectF &rect, double radius, const QBrush &brush)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    p.fillPath(path, brush);
}

// The picker's panel: white, rounded, a soft edge around it.
void pickerBackground()
{
    draw(QStringLiteral("background.png"), 807, 446, [](QPainter &p) {
        // Stacks six nearly clear black shapes, largest first. i = 6 covers the whole 807 x 446
        // canvas with radius 16; i = 1 starts at 5 and is 797 x 436 with radius 11. Each adds
        // alpha 6, so the edge darkens inwards from one layer to six, about 13 per cent.
        for (int i = 6; i > 0; --i)
            roundedFill(p, QRectF(6 - i, 6 - i, 795 + 2 * i, 434 + 2 * i), 10 + i, QColor(0, 0, 0, 6));
        // Has to come last: it hides the stacked layers under the panel and leaves the rim 6 wide.
        roundedFill(p, QRectF(6, 6, 795, 434), 10, kWhite);
    });
}

void closeCross()
{
    draw(QStringLiteral("close.png"), 32, 32, [](QPainter &p) {
        p.setPen(roundPen(kGrey, 2));
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.drawLine(QPointF(22, 10), QPointF(10, 22));
    });
}

void button(const QString &name, int width, int height, const QColor &color)
{
    draw(name, width, height, [=](QPainter &p) {
        // The gradient spans the canvas, not the pill, so the pill shows neither end colour in
        // full.
        QLinearGradient shade(0, 0, 0, height);
        shade.setColorAt(0, color.lighter(112));
        shade.setColorAt(1, color);
        // Leaves 2 free at each side, 4 above and 6 below. For a height of 60 the pill is 50 high
        // with radius 25, half its height, which makes the ends round. The height must therefore
        // stay above 10.
        roundedFill(p, QRectF(2, 4, width - 4, height - 10), (height - 10) / 2.0, shade);
    });
}

// The tool bar's ground: deep blue with rounded lower corners.
void toolBarBackground()
{
    draw(QStringLiteral("TopbarBg.png"), 800, 74, [](QPainter &p) {
        QPainterPath path;
        // Starting 12 above the canvas, as much as the radius, puts the upper curves out of sight.
        // The lower edge lands on -12 + 86 = 74, the canvas height, so the lower corners show.
        path.addRoundedRect(QRectF(0, -12, 800, 86), 12, 12);
        p.fillPath(path, QColor(kDeepBlue.red(), kDeepBlue.green(), kDeepBlue.blue(), 235));
    });
}

void titleBackground()
{
    draw(QStringLiteral("titleBK.png"), 645, 39, [](QPainter &p) {
        QPainterPath path;
        // The same overhang as in the tool bar's ground: -10 + 49 = 39 meets the lower edge.
        path.addRoundedRect(QRectF(0, -10, 645, 49), 10, 10);
        p.fillPath(path, QColor(255, 255, 255, 240));
    });
    draw(QStringLiteral("tag.png"), 11, 17, [](QPainter &p) { roundedFill(p, QRectF(3, 0, 5, 17), 2, kBlue); });
    draw(QStringLiteral("btnBK.png"), 126, 39, [](QPainter &p) {
        QPainterPath path;
        // Overhangs to the right as well: the shape is 136 wide on a canvas of 126, so its
        // right-hand curves start just outside and only the lower left corner is round.
        path.addRoundedRect(QRectF(0, -10, 136, 49), 10, 10);
        p.fillPath(path, kRed);
    });
    draw(QStringLiteral("stop.png"), 17, 16, [](QPainter &p) {
        p.setPen(roundPen(kWhite, 1.6));
        p.drawEllipse(QRectF(1, 0.5, 15, 15));
        p.fillRect(QRectF(6, 5.5, 5, 5), kWhite);
    });
}

// A white 38 x 38 line icon of the tool bar.
void icon(const QString &name, const std::function<void(QPainter &)> &shape)
{
    // Each shape starts with a white pen and no brush, and may change them. It is held by
    // reference, so it has to run before draw() returns.
    draw(name + QStringLiteral(".png"), 38, 38, [&](QPainter &p) {
        p.setPen(roundPen(kWhite, 2));
        p.setBrush(Qt::NoBrush);
        shape(p);
    });
}

void toolIcons()
{
    icon(QStringLiteral("mic"), [](QPainter &p) {
        p.drawRoundedRect(QRectF(14, 6, 10, 17), 5, 5);
        p.drawArc(QRectF(9, 12, 20, 17), 180 * 16, 180 * 16);
        p.drawLine(QPointF(19, 29), QPointF(19, 33));
        p.drawLine(QPointF(14, 33), QPointF(24, 33));
    });
    icon(QStringLiteral("video"), [](QPainter &p) {
        p.drawRoundedRect(QRectF(5, 11, 20, 16), 3, 3);
        QPolygonF lens({QPointF(25, 16), QPointF(33, 12), QPointF(33, 26), QPointF(25, 22)});
        p.drawPolygon(lens);
    });
    icon(QStringLiteral("student"), [](QPainter &p) {
        p.drawEllipse(QRectF(13, 6, 12, 12));
        // The upper half of the ellipse. Its box reaches y = 42, below the canvas, but the arc
        // stays between 20 and 31.
        p.drawArc(QRectF(7, 20, 24, 22), 0, 180 * 16);
    });
    icon(QStringLiteral("discuss"), [](QPainter &p) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(5, 7, 28, 19), 6, 6);
        p.drawPath(bubble);
        p.drawLine(QPointF(12, 26), QPointF(10, 32));
        p.drawLine(QPointF(10, 32), QPointF(18, 26));
        // Dots at x = 13, 19 and 25, centred on the bubble's middle, 5 + 28 / 2 = 19.
        for (int i = 0; i < 3; ++i)
            p.drawPoint(QPointF(13 + 6 * i, 16.5));
    });
    icon(QStringLiteral("link"), [](QPainter &p) {
        p.drawRoundedRect(QRectF(5, 14, 17, 10), 5, 5);
        p.drawRoundedRect(QRectF(16, 14, 17, 10), 5, 5);
    });
    icon(QStringLiteral("transcribe"), [](QPainter &p) {
        p.drawEllipse(QRectF(8, 8, 22, 22));
        // Set after the ring is drawn, so the ring stays hollow and the inner disc is solid.
        p.setBrush(kWhite);
        p.drawEllipse(QRectF(15, 15, 8, 8));
    });
    icon(QStringLiteral("note"), [](QPainter &p) {
        p.drawRect(QRectF(9, 6, 20, 26));
        // Lines at y = 13, 19 and 25 inside the sheet, which spans 6 to 32.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(13, 13 + 6 * i), QPointF(25, 13 + 6 * i));
    });
    icon(QStringLiteral("pause"), [](QPainter &p) {
        p.drawLine(QPointF(15, 10), QPointF(15, 28));
        p.drawLine(QPointF(23, 10), QPointF(23, 28));
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt takes the options it knows out of argc and argv here, so the check below counts what
    // remains.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbel_drawshareimages <resources/img/sharewindow folder>\n");
        return 1;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    pickerBackground();
    closeCross();
    // Unlike icon(), button() takes the name with its ending.
    button(QStringLiteral("ok.png"), 144, 60, kBlue);
    button(QStringLiteral("exitRoom.png"), 118, 40, kRed);
    toolBarBackground();
    titleBackground();
    toolIcons();
    return 0;
}
