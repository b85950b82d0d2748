// Draws the classroom window's pictures into resources/img/classroom. The
// pictures are committed; run this again only to change them:
//   cmake --build build/debug --target orbel_drawclassroomimages
//   QT_QPA_PLATFORM=offscreen build/debug/bin/orbel_drawclassroomimages resources/img/classroom

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

#include "imagekit.h"

namespace {

using ImageKit::canvas;
using ImageKit::Drawing;
using ImageKit::roundPen;

const QColor kInk(0x43, 0x4b, 0x54);   // the bottom tool bar's text colour
const QColor kMuted(0xb4, 0xb9, 0xbf); // a device that is off or missing
const QColor kGlyph(0x66, 0x66, 0x66);
const QColor kOff(0xed, 0x10, 0x2a);
const QColor kBlue(0x19, 0x8f, 0xee);
const QColor kLine(0xe3, 0xe6, 0xea);

// The output root, filled in by main before any drawing. Names given to save may hold a subfolder,
// such as "bottombar/mic.png", and are relative to this folder.
QString g_folder;

void save(const QImage &image, const QString &name)
{
    ImageKit::save(image, g_folder, name);
}

// Paints and stores in one step. The pictures here go through it, apart from bottomBarBackground,
// which needs a canvas that starts out white.
void draw(const QString &name, int width, int height, const Drawing &drawing)
{
    save(ImageKit::paint(width, height, drawing), name);
}

// Title-row buttons: a 38 x 38 face with a small grey glyph in the middle.
void titleButton(const QString &name, const Drawing &glyph)
{
    draw(QStringLiteral("toolbar/%1.png").arg(name), 38, 38, [&glyph](QPainter &p) {
        p.setPen(roundPen(kGlyph, 1.4));
        p.setBrush(Qt::NoBrush);
        // Moves the origin so that glyphs can use a field of 14 x 14: 12 + 14 + 12 = 38. A glyph's
        // middle, (7, 7), lands on the middle of the face, (19, 19).
        p.translate(12, 12);
        glyph(p);
    });
}

// Bottom tool bar icons: 36 x 36 line drawings; "off" ones are grey and struck through.
void barIcon(const QString &name, const QColor &color, bool struck, const Drawing &glyph)
{
    draw(QStringLiteral("bottombar/%1.png").arg(name), 36, 36, [&](QPainter &p) {
        // Pen and brush are set before the glyph runs, so one glyph function serves both the
        // normal and the grey icon.
        p.setPen(roundPen(color, 2));
        p.setBrush(Qt::NoBrush);
        glyph(p);
        // Drawn after the glyph, so the line lies on top. It brings its own pen, so it does not
        // matter if the glyph has changed the painter's.
        if (struck) {
            p.setPen(roundPen(kOff, 2.2));
            p.drawLine(QPointF(7, 29), QPointF(29, 7));
        }
    });
}

void microphone(QPainter &p)
{
    p.drawRoundedRect(QRectF(13, 5, 10, 17), 5, 5);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 180 and sweeping 180 more gives the lower half, whose lowest point, y = 27, is where the
    // stem begins.
    p.drawArc(QRectF(9, 11, 18, 16), 180 * 16, 180 * 16);
    p.drawLine(QPointF(18, 27), QPointF(18, 31));
    p.drawLine(QPointF(13, 31), QPointF(23, 31));
}

void camera(QPainter &p)
{
    p.drawRoundedRect(QRectF(5, 11, 19, 15), 3, 3);
    // The lens shares the edge x = 24 with the camera's body, so the two outlines meet without a
    // gap.
    p.drawPolygon(QPolygonF({QPointF(24, 16), QPointF(31, 12), QPointF(31, 25), QPointF(24, 21)}));
}

void shareWindow(QPainter &p)
{
    p.drawRoundedRect(QRectF(5, 7, 26, 18), 2, 2);
    p.drawLine(QPointF(13, 30), QPointF(23, 30));
    p.drawLine(QPointF(18, 25), QPointF(18, 30));
    // The two short strokes and the shaft share the tip (18, 12), which makes an arrow pointing up
    // out of the screen.
    p.drawLine(QPointF(14, 16), QPointF(18, 12));
    p.drawLine(QPointF(18, 12), QPointF(22, 16));
    p.drawLine(QPointF(18, 12), QPointF(18, 21));
}

void students(QPainter &p)
{
    p.drawEllipse(QPointF(14, 12), 4.5, 4.5);
    p.drawArc(QRectF(6, 19, 16, 16), 20 * 16, 140 * 16);
    p.drawEllipse(QPointF(24, 13), 3.5, 3.5);
    // The rear shoulders sweep from 30 to 140 degrees and end just outside the front person's arc.
    // At 160 degrees, where the front arc ends, the two would cross.
    p.drawArc(QRectF(19, 19, 12, 13), 30 * 16, 110 * 16);
}

void chat(QPainter &p)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(5, 7, 26, 18), 5, 5);
    bubble.moveTo(11, 25);
    bubble.lineTo(10, 31);
    bubble.lineTo(17, 25);
    // Simplifying joins bubble and tail into one outline. Without it, the bubble's lower edge
    // would show as a line across the top of the tail.
    p.drawPath(bubble.simplified());
    // Read before the pen is switched off, so the dots take the colour that barIcon chose.
    const QColor color = p.pen().color();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int x : {12, 18, 24})
        p.drawEllipse(QPointF(x, 16), 1.6, 1.6);
}

void testSheet(QPainter &p)
{
    p.drawRoundedRect(QRectF(8, 5, 20, 26), 2, 2);
    p.drawLine(QPointF(13, 13), QPointF(23, 13));
    p.drawLine(QPointF(13, 19), QPointF(23, 19));
    p.drawLine(QPointF(13, 25), QPointF(18, 25));
}

void link(QPainter &p)
{
    // The turned coordinates must not outlast this glyph, or a strike line drawn afterwards by
    // barIcon would be moved and turned too.
    p.save();
    p.translate(18, 18);
    // The links are laid out flat, from -13 to 13 about the origin, and the turn tips them up to
    // the right.
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-13, -4.5, 13, 9), 4.5, 4.5);
    p.drawRoundedRect(QRectF(0, -4.5, 13, 9), 4.5, 4.5);
    p.drawLine(QPointF(-5, 0), QPointF(5, 0));
    p.restore();
}

void flower()
{
    draw(QStringLiteral("flower.png"), 20, 22, [](QPainter &p) {
        p.setPen(roundPen(QColor(0x4c, 0xaf, 0x50), 1.6));
        // The stem comes first, so that the petals cover its upper end.
        p.drawLine(QPointF(10, 12), QPointF(10, 21));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xfe, 0x81, 0x35));
        for (int i = 0; i < 5; ++i) {
            // Five petals, 72 degrees apart. Taking off a quarter turn puts the first at the top,
            // at (10, 3.5).
            const double angle = i * 2 * M_PI / 5 - M_PI / 2;
            p.drawEllipse(QPointF(10 + 4.5 * std::cos(angle), 8 + 4.5 * std::sin(angle)), 3.6, 3.6);
        }
        // The middle is painted last, over the inner ends of the petals.
        p.setBrush(QColor(0xff, 0xd5, 0x4f));
        p.drawEllipse(QPointF(10, 8), 2.6, 2.6);
    });
}

void cameraRefresh()
{
    draw(QStringLiteral("camera_refresh.png"), 20, 21, [](QPainter &p) {
        p.setPen(roundPen(kGlyph, 1.4));
        p.drawRoundedRect(QRectF(2, 5, 16, 12), 2, 2);
        // Starts at 60 degrees and sweeps 270, which leaves a quarter open on the right. The arc's
        // start is at about (12, 7.5), where the two strokes of the arrowhead below meet.
        p.drawArc(QRectF(6, 7, 8, 8), 60 * 16, 270 * 16);
        p.drawLine(QPointF(12, 7.5), QPointF(14.5, 7.5));
        p.drawLine(QPointF(12, 7.5), QPointF(12.5, 5.5));
        p.drawLine(QPointF(7, 5), QPointF(8, 3));
        p.drawLine(QPointF(8, 3), QPointF(12, 3));
        p.drawLine(QPointF(12, 3), QPointF(13, 5));
    });
}

void gallery()
{
    draw(QStringLiteral("gallery.png"), 22, 16, [](QPainter &p) {
        p.setPen(roundPen(kGlyph, 1.3));
        // Steps of 10 and 7 against cells of 8.5 x 5.5 leave gaps of 1.5 px both ways.
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                p.drawRoundedRect(QRectF(1.5 + column * 10, 1.5 + row * 7, 8.5, 5.5), 1, 1);
    });
}

void bottomBarBackground()
{
    // All columns are alike, so the picture can be repeated or stretched sideways without a seam.
    // Smoothing is left off, which keeps the top line a crisp single row.
    QImage image = canvas(16, 66, Qt::white);
    QPainter p(&image);
    p.setPen(kLine);
    p.drawLine(0, 0, 15, 0);
    p.end();
    save(image, QStringLiteral("bottombar/bkg.png"));
}

// The tab beside the right-hand column: ">" folds the column away, "<" brings it back.
void columnTab(const QString &name, bool pointsRight)
{
    draw(QStringLiteral("rightWidget/%1.png").arg(name), 26, 78, [pointsRight](QPainter &p) {
        QPainterPath tab;
        // Reaches to x = 34 in a picture 26 px wide, so the right-hand corners and edge are cut
        // off and the tab seems to grow out of the column. The half pixel in y puts the 1 px
        // outline on whole pixel rows.
        tab.addRoundedRect(QRectF(4, 0.5, 30, 77), 8, 8);
        p.setPen(QPen(kLine, 1));
        p.setBrush(Qt::white);
        p.drawPath(tab);
        p.setPen(roundPen(kGlyph, 1.8));
        // Swapping the two x values mirrors the arrow: for ">", the ends are at 12 and the tip at
        // 17.
        const double tip = pointsRight ? 17 : 12;
        const double back = pointsRight ? 12 : 17;
        p.drawPolyline(QPolygonF({QPointF(back, 33), QPointF(tip, 39), QPointF(back, 45)}));
    });
}

void netClose()
{
    draw(QStringLiteral("net_close.png"), 14, 12, [](QPainter &p) {
        // White on a transparent ground, so it needs a coloured strip behind it.
        p.setPen(roundPen(Qt::white, 1.6));
        p.drawLine(QPointF(3, 2), QPointF(11, 10));
        p.drawLine(QPointF(11, 2), QPointF(3, 10));
    });
}

// The fold buttons of the panels in the right-hand column.
void foldArrow(const QString &name, bool up)
{
    draw(name, 22, 22, [up](QPainter &p) {
        p.setPen(roundPen(kGlyph, 1.6));
        // y grows downwards, so the smaller value, 8, is the higher one and gives an arrow
        // pointing up.
        const double tip = up ? 8 : 14;
        const double back = up ? 14 : 8;
        p.drawPolyline(QPolygonF({QPointF(6, back), QPointF(11, tip), QPointF(16, back)}));
    });
}

} // namespace

// Needs exactly one argument left over after Qt has taken its own, and returns 1 otherwise. The
// short glyphs are written in place as lambdas; those shared by two icons are named functions
// above.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbel_drawclassroomimages <resources/img/classroom folder>\n");
        return 1;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);

    titleButton(QStringLiteral("min"), [](QPainter &p) { p.drawLine(QPointF(3, 7.5), QPointF(11, 7.5)); });
    titleButton(QStringLiteral("max"), [](QPainter &p) { p.drawRect(QRectF(2.5, 2.5, 9, 9)); });
    titleButton(QStringLiteral("normal"), [](QPainter &p) {
        p.drawRect(QRectF(2.5, 5.5, 6, 6));
        // The rear window is an open line that starts and ends on the front window's edges, so the
        // part hidden behind the front one is never drawn.
        p.drawPolyline(QPolygonF(
            {QPointF(5.5, 5.5), QPointF(5.5, 2.5), QPointF(11.5, 2.5), QPointF(11.5, 8.5), QPointF(8.5, 8.5)}));
    });
    titleButton(QStringLiteral("close"), [](QPainter &p) {
        p.drawLine(QPointF(3, 3), QPointF(11, 11));
        p.drawLine(QPointF(11, 3), QPointF(3, 11));
    });

    // The "no_" files reuse the same glyph function as their partners. A change to a device's
    // shape therefore reaches both states.
    barIcon(QStringLiteral("mic"), kInk, false, microphone);
    barIcon(QStringLiteral("no_mic"), kMuted, true, microphone);
    barIcon(QStringLiteral("camera"), kInk, false, camera);
    barIcon(QStringLiteral("no_camera"), kMuted, true, camera);
    barIcon(QStringLiteral("shareWindow"), kInk, false, shareWindow);
    barIcon(QStringLiteral("student"), kInk, false, students);
    barIcon(QStringLiteral("chat"), kInk, false, chat);
    barIcon(QStringLiteral("testSheet"), kInk, false, testSheet);
    barIcon(QStringLiteral("link"), kBlue, false, link);
    bottomBarBackground();

    flower();
    cameraRefresh();
    gallery();
    // The file names give the action, not the direction: "collapse" holds the ">" arrow.
    columnTab(QStringLiteral("collapse"), true);
    columnTab(QStringLiteral("expand"), false);
    netClose();
    foldArrow(QStringLiteral("up.png"), true);
    foldArrow(QStringLiteral("down.png"), false);
    return 0;
}
