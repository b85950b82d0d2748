// Draws the course calendar's pictures into resources/img/calendar. The
// pictures are committed; run this again only to change them:
//   cmake --build build/debug --target orbel_drawcalendarimages
//   QT_QPA_PLATFORM=offscreen build/debug/bin/orbel_drawcalendarimages resources/img/calendar

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

#include "imagekit.h"

namespace {

using ImageKit::canvas;
using ImageKit::Drawing;
using ImageKit::roundPen;

const QColor kAccent(0xfe, 0x70, 0x43);
const QColor kDark(0x3d, 0x45, 0x57);
const QColor kMuted(0x9a, 0xa5, 0xb8);
const QColor kLine(0xdc, 0xe1, 0xe8);

// Set once by main before the first picture is drawn. The drawing functions pass bare file names
// to save, which adds this folder, so none of them may run earlier.
QString g_folder;

void save(const QImage &image, const QString &name)
{
    ImageKit::save(image, g_folder, name);
}

// The page button of the lesson calendar: a month sheet with two rings and
// a marked day.
void courseList(const QString &name, const QColor &color)
{
    // Both versions of the button come from this one routine and differ just in colour, so they
    // line up when one replaces the other.
    QImage image = canvas(28, 28);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(color, 2));
    p.setBrush(Qt::NoBrush);
    // The 2 px pen reaches 1 px past this rectangle, so the sheet covers 2 to 26 across.
    p.drawRoundedRect(QRectF(3, 5, 22, 20), 3, 3);
    p.drawLine(QPointF(3, 11), QPointF(25, 11));
    // The rings start above the sheet's top edge at y = 5 and end below it, so they seem to pass
    // through the paper.
    p.drawLine(QPointF(9, 2.5), QPointF(9, 7));
    p.drawLine(QPointF(19, 2.5), QPointF(19, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Steps of 5 put the 3 px squares at x = 7.5, 12.5 and 17.5. They end at 20.5, which centres
    // the group on 14, the middle of the sheet.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            p.drawRoundedRect(QRectF(7.5 + column * 5, 14 + row * 5, 3, 3), 0.8, 0.8);
    // The painter has to let go of the image before it is stored. It stays in scope until the
    // function returns, so its destructor would come too late. The other functions here that open
    // a painter keep the same order.
    p.end();
    save(image, name);
}

// Switch account: a door with an arrow leaving it.
void exitIcon()
{
    QImage image = canvas(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(kMuted, 1.6));
    // An open line, not a polygon: the missing right side is the doorway that the arrow's shaft
    // passes through, from x = 8 to 17.
    p.drawPolyline(QPolygonF({QPointF(11, 4), QPointF(4, 4), QPointF(4, 16), QPointF(11, 16)}));
    p.drawLine(QPointF(8, 10), QPointF(17, 10));
    p.drawPolyline(QPolygonF({QPointF(14, 7), QPointF(17, 10), QPointF(14, 13)}));
    p.end();
    save(image, QStringLiteral("exit.png"));
}

// The month chooser's 5 x 10 arrows, pointing left or right.
void arrow(const QString &name, bool right, const QColor &color)
{
    // The picture is just large enough: half of the 1.4 px pen reaches from 1 back to 0.3 and from
    // 4 on to 4.7, inside the width of 5. A thicker pen would be cut off at the edges.
    QImage image = canvas(5, 10);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(color, 1.4));
    if (right)
        p.drawPolyline(QPolygonF({QPointF(1, 1), QPointF(4, 5), QPointF(1, 9)}));
    else
        p.drawPolyline(QPolygonF({QPointF(4, 1), QPointF(1, 5), QPointF(4, 9)}));
    p.end();
    save(image, name);
}

void dropDown()
{
    // The month arrow's shape turned to point down, with the same pen and the same 1 px inset, so
    // the two look alike.
    QImage image = canvas(10, 6);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(kMuted, 1.4));
    p.drawPolyline(QPolygonF({QPointF(1, 1), QPointF(5, 5), QPointF(9, 1)}));
    p.end();
    save(image, QStringLiteral("drop_down.png"));
}

// A page still being built: a sheet with a few lines and a gear.
void unfinished()
{
    QImage image = canvas(240, 180);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(kLine, 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(40, 20, 130, 150), 10, 10);
    p.setPen(roundPen(kLine, 6));
    // The lines lie 24 px apart at y = 52, 76, 100 and 124. The last one stops at 110 instead of
    // 148, like the end of a paragraph.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(62, 52 + i * 24), QPointF(i == 3 ? 110 : 148, 52 + i * 24));

    const QPointF centre(172, 120);
    QPainterPath gear;
    // Makes eight teeth, 45 degrees apart, from one square above the origin.
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        // Qt applies the last transform first: the square turns about the origin, then moves to
        // the centre. With the two calls swapped, the teeth would swing round the picture's
        // corner.
        turn.translate(centre.x(), centre.y());
        turn.rotate(i * 45);
        gear.addPolygon(turn.map(QPolygonF(QRectF(-7, -34, 14, 14))));
    }
    // The teeth reach from 20 to 34 px out, so they sink 6 px into this body of radius 26 and
    // leave no gap.
    gear.addEllipse(centre, 26, 26);
    // With the default odd-even rule, the places where teeth and body overlap would turn into
    // holes.
    gear.setFillRule(Qt::WindingFill);
    QPainterPath hole;
    hole.addEllipse(centre, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // Merges teeth and body into one outline before the hole is cut. The hole is not painted
    // white: what was drawn underneath shows through it.
    p.drawPath(gear.simplified().subtracted(hole));
    p.end();
    save(image, QStringLiteral("unfinished.png"));
}

// The dashboard's block pictures, 128 x 128 on a soft disc of the block's
// colour: a class clock, a marked sheet and a sheet going up.
QImage dashboardDisc(const QColor &color)
{
    // Returns a finished picture, on which the callers open a painter of their own to add the
    // white sign. The outer disc is the same colour at alpha 40 of 255, about 16 percent, and
    // stays visible as a 16 px ring round the solid one.
    return ImageKit::paint(128, 128, [&color](QPainter &p) {
        QColor soft = color;
        soft.setAlpha(40);
        p.setPen(Qt::NoPen);
        p.setBrush(soft);
        p.drawEllipse(QRectF(4, 4, 120, 120));
        p.setBrush(color);
        p.drawEllipse(QRectF(20, 20, 88, 88));
    });
}

void dashboardClass()
{
    QImage image = dashboardDisc(QColor(0x22, 0xb0, 0xef));
    QPainter p(&image);
    // Painter settings do not travel with an image, so smoothing and pen are set again here.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(Qt::white, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(64, 64), 26, 26);
    // The hands meet at the centre, one 16 px straight up and the other towards four o'clock.
    p.drawPolyline(QPolygonF({QPointF(64, 48), QPointF(64, 64), QPointF(76, 72)}));
    p.end();
    save(image, QStringLiteral("Stay in class.png"));
}

// Draws both sheet pictures on the same outline; `upload` chooses between a rising arrow and a
// text line with a tick below it.
void dashboardSheet(const QString &name, const QColor &color, bool upload)
{
    QImage image = dashboardDisc(color);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(Qt::white, 5));
    p.setBrush(Qt::NoBrush);
    // Centred on (64, 64), with its corners about 33 px out, so the sheet stays well inside the
    // solid disc of radius 44.
    p.drawRoundedRect(QRectF(44, 38, 40, 52), 5, 5);
    if (upload) {
        p.drawLine(QPointF(64, 78), QPointF(64, 54));
        p.drawPolyline(QPolygonF({QPointF(54, 63), QPointF(64, 53), QPointF(74, 63)}));
    } else {
        p.drawLine(QPointF(53, 52), QPointF(75, 52));
        p.drawPolyline(QPolygonF({QPointF(53, 68), QPointF(61, 76), QPointF(76, 61)}));
    }
    p.end();
    save(image, name);
}

} // namespace

// Checks the argument count after Qt has removed its own options, and returns 1 if it is wrong.
// Once g_folder is set, the calls can stand in any order, since each function starts from a fresh
// canvas.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbel_drawcalendarimages <resources/img/calendar folder>\n");
        return 1;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);

    courseList(QStringLiteral("courseList.png"), kMuted);
    courseList(QStringLiteral("courseList_on.png"), Qt::white);
    exitIcon();
    // `false` gives the left-pointing shape. The normal and hover files differ in colour alone.
    arrow(QStringLiteral("arrow_left.png"), false, kDark);
    arrow(QStringLiteral("arrow_left_hover.png"), false, kAccent);
    arrow(QStringLiteral("arrow_right.png"), true, kDark);
    arrow(QStringLiteral("arrow_right_hover.png"), true, kAccent);
    dropDown();
    unfinished();
    dashboardClass();
    dashboardSheet(QStringLiteral("Pending approval.png"), QColor(0xfd, 0x63, 0x7d), false);
    dashboardSheet(QStringLiteral("To be submitted.png"), QColor(0x41, 0xc9, 0xae), true);
    return 0;
}
