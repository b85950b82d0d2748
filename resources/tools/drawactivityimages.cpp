// Draws the pictures of the red-packet, random-pick and buzzer windows into
// resources/img/activities. The pictures are committed; run this again only
// to change them:
//   cmake --build build/debug --target orbel_drawactivityimages
//   QT_QPA_PLATFORM=offscreen build/debug/bin/orbel_drawactivityimages resources/img/activities

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

#include "imagekit.h"

namespace {

using ImageKit::paint;
using ImageKit::roundPen;

// Built before main() runs, which works because a QColor made from numbers needs no application
// object.
const QColor kRed(0xf3, 0x42, 0x5c);
const QColor kDeepRed(0xd9, 0x25, 0x3f);
const QColor kGold(0xff, 0xd2, 0x6a);
const QColor kGrey(0xbb, 0xbb, 0xbb);

// Has to be set by main() before the first picture is drawn, since save() passes it on with each
// name.
QString g_folder;

void save(const QImage &image, const QString &name)
{
    ImageKit::save(image, g_folder, name);
}

// A red envelope with its flap and a gold seal, filling `box`.
void drawEnvelope(QPainter &p, const QRectF &box, const QColor &body, const QColor &flap, const QColor &seal)
{
    // All measures follow the box, so one shape serves sizes from 20 x 26 to 36 x 46. The corner
    // radius is 12 % of the width, 2.64 for a box 22 wide.
    const double r = box.width() * 0.12;
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(box, r, r);
    QPainterPath top;
    // The flap repeats the body's upper corners with curves whose control points are the corners
    // of the box, so it follows the rounded outline closely.
    top.moveTo(box.left(), box.top() + r);
    top.quadTo(box.left(), box.top(), box.left() + r, box.top());
    top.lineTo(box.right() - r, box.top());
    top.quadTo(box.right(), box.top(), box.right(), box.top() + r);
    top.lineTo(box.right(), box.top() + box.height() * 0.30);
    // The control point at 52 % of the height pulls the middle of the flap's edge half way down
    // from 30 %, to 41 %. The seal is centred at 42 % and so covers the flap's lowest point.
    top.quadTo(box.center().x(), box.top() + box.height() * 0.52, box.left(), box.top() + box.height() * 0.30);
    top.closeSubpath();
    p.setBrush(flap);
    p.drawPath(top);
    const double d = box.width() * 0.34;
    p.setBrush(seal);
    // This overload takes radii, hence the halves: a box 36 wide gets a seal 12.24 across.
    p.drawEllipse(QPointF(box.center().x(), box.top() + box.height() * 0.42), d / 2, d / 2);
}

void header()
{
    const QImage image = paint(425, 80, [](QPainter &p) {
        // The gradient runs from the top left corner to the bottom right one.
        QLinearGradient fill(0, 0, 425, 80);
        fill.setColorAt(0, QColor(0xf6, 0x4d, 0x64));
        fill.setColorAt(1, kDeepRed);
        p.fillRect(QRect(0, 0, 425, 80), fill);
        // Soft light circles and two small envelopes on the right.
        p.setPen(Qt::NoPen);
        // An alpha of 22 out of 255 is about 9 %, so the circles just lighten the gradient. Each
        // reaches past the picture's edge and is cut there.
        p.setBrush(QColor(255, 255, 255, 22));
        p.drawEllipse(QPointF(330, -10), 70, 70);
        p.drawEllipse(QPointF(405, 70), 45, 45);
        p.setBrush(QColor(255, 210, 106, 40));
        p.drawEllipse(QPointF(250, 78), 30, 30);
        p.save();
        // Moving the origin before turning makes the envelope rotate about its own top left corner
        // and lets it be drawn at 0, 0. Negative angles turn it counter-clockwise. Without the
        // restore, the second envelope would be placed on the moved and turned axes.
        p.translate(318, 22);
        p.rotate(-12);
        drawEnvelope(p, QRectF(0, 0, 26, 34), QColor(0xff, 0x6b, 0x80), QColor(0xff, 0x85, 0x97), kGold);
        p.restore();
        p.save();
        p.translate(352, 34);
        p.rotate(10);
        drawEnvelope(p, QRectF(0, 0, 20, 26), QColor(0xff, 0x6b, 0x80), QColor(0xff, 0x85, 0x97), kGold);
        p.restore();
    });
    save(image, QStringLiteral("red_packets/red_packet_head.png"));
}

void back()
{
    save(paint(25, 25,
               [](QPainter &p) {
                   p.setPen(roundPen(Qt::white, 2.2));
                   // The two strokes meet at 8.5, 12.5 and form an arrowhead pointing left. Its
                   // ends at y 6 and 19 lie evenly around 12.5, the middle of the picture.
                   p.drawLine(QPointF(15, 6), QPointF(8.5, 12.5));
                   p.drawLine(QPointF(8.5, 12.5), QPointF(15, 19));
               }),
         QStringLiteral("red_packets/back.png"));
}

void closeButton()
{
    save(paint(24, 24,
               [](QPainter &p) {
                   p.setPen(roundPen(QColor(255, 255, 255, 230), 1.6));
                   // The ring runs from 2.5 to 21.5 around the centre 12. Half of the 1.6 wide pen
                   // falls outside it, which still leaves 1.7 free at each edge.
                   p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
                   p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
                   p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
               }),
         QStringLiteral("red_packets/close_button.png"));
}

void emptyPicture()
{
    save(paint(96, 72,
               [](QPainter &p) {
                   p.setPen(Qt::NoPen);
                   p.setBrush(QColor(0xee, 0xee, 0xee));
                   // A flat patch of ground from y 58 to 68; the envelope ends at y 56, so the two
                   // do not touch.
                   p.drawEllipse(QRectF(14, 58, 68, 10));
                   // An opened envelope with nothing in it.
                   drawEnvelope(p, QRectF(30, 10, 36, 46), QColor(0xe3, 0xe3, 0xe3), QColor(0xd2, 0xd2, 0xd2),
                                QColor(0xf5, 0xf5, 0xf5));
                   p.setPen(roundPen(kGrey, 1.6));
                   // The side strokes mirror each other about x 48, the middle of the 96 wide
                   // picture, where the third one stands.
                   p.drawLine(QPointF(20, 14), QPointF(24, 18));
                   p.drawLine(QPointF(76, 14), QPointF(72, 18));
                   p.drawLine(QPointF(48, 2), QPointF(48, 6));
               }),
         QStringLiteral("red_packets/emtpy.png"));
}

void card()
{
    save(paint(406, 94,
               [](QPainter &p) {
                   // A white card with a light red edge and a gold ribbon on the left.
                   p.setPen(QPen(QColor(0xf6, 0xc9, 0xd0), 1));
                   p.setBrush(Qt::white);
                   // Set in by half a unit so that the edge, 1 wide, lies fully inside the
                   // picture: it covers 0 to 1 on the left and 405 to 406 on the right.
                   p.drawRoundedRect(QRectF(0.5, 0.5, 405, 93), 8, 8);
                   p.setPen(Qt::NoPen);
                   // The gradient spans the card's full height of 94 but the ribbon covers 12 to
                   // 82, so its ends show shades about 13 % short of the two end colours.
                   QLinearGradient ribbon(0, 0, 0, 94);
                   ribbon.setColorAt(0, kGold);
                   ribbon.setColorAt(1, QColor(0xf7, 0xa9, 0x3b));
                   p.setBrush(ribbon);
                   p.drawRoundedRect(QRectF(0.5, 12, 5, 70), 2.5, 2.5);
                   p.setBrush(QColor(0xf3, 0x42, 0x5c, 14));
                   p.drawEllipse(QPointF(370, 80), 50, 50);
               }),
         QStringLiteral("red_packets/card_bg.png"));
}

void packetIcon()
{
    save(paint(28, 34,
               [](QPainter &p) { drawEnvelope(p, QRectF(3, 2, 22, 30), kRed, QColor(0xff, 0x6b, 0x80), kGold); }),
         QStringLiteral("red_packets/packet.png"));
}

// A raised thumb, 20 x 20.
void thumb(const QColor &color, const QString &name)
{
    save(paint(20, 20,
               [color](QPainter &p) {
                   p.setPen(Qt::NoPen);
                   p.setBrush(color);
                   // The cuff is a bar of its own, from x 2 to 5.5. The hand starts at x 7, which
                   // leaves a gap of 1.5, and both end at y 18.
                   p.drawRoundedRect(QRectF(2, 8.5, 3.5, 9.5), 1, 1);
                   QPainterPath hand;
                   // The outline runs clockwise: up to the thumb's rounded tip, down to the top of
                   // the fist at y 7.5, round the right side and back along y 18.
                   hand.moveTo(7, 9);
                   hand.lineTo(10, 3.5);
                   hand.quadTo(11.5, 1.5, 12.5, 3.5);
                   hand.lineTo(11.8, 7.5);
                   hand.lineTo(16, 7.5);
                   hand.quadTo(18.2, 7.8, 17.6, 10);
                   hand.lineTo(16.2, 16.2);
                   hand.quadTo(15.6, 18, 13.8, 18);
                   hand.lineTo(7, 18);
                   hand.closeSubpath();
                   p.drawPath(hand);
               }),
         name);
}

void noGrab()
{
    save(paint(70, 65,
               [](QPainter &p) {
                   // A quiet bell.
                   p.setPen(Qt::NoPen);
                   p.setBrush(QColor(0xee, 0xee, 0xee));
                   p.drawEllipse(QRectF(13, 55, 44, 8));
                   p.setBrush(QColor(0xd6, 0xd6, 0xd6));
                   QPainterPath bell;
                   // From the left rim over the top at 35, 13 to the right rim, mirrored about x
                   // 35; closing the path draws the straight lower edge at y 46.
                   bell.moveTo(17, 46);
                   bell.quadTo(22, 42, 22, 30);
                   bell.quadTo(23, 14, 35, 13);
                   bell.quadTo(47, 14, 48, 30);
                   bell.quadTo(48, 42, 53, 46);
                   bell.closeSubpath();
                   p.drawPath(bell);
                   // The clapper reaches up to y 45.5, just into the bell, and the knob's lower
                   // end at y 13 meets its top. All share one opaque colour and so read as one
                   // shape.
                   p.drawEllipse(QPointF(35, 50), 4.5, 4.5);
                   p.drawEllipse(QPointF(35, 10), 3, 3);
                   p.setPen(roundPen(QColor(0xc8, 0xc8, 0xc8), 1.6));
                   p.drawText(QRectF(46, 4, 20, 16), Qt::AlignCenter, QStringLiteral("z"));
               }),
         QStringLiteral("nograb.png"));
}

} // namespace

int main(int argc, char *argv[])
{
    // Comes before the argument count because it takes Qt's own options, such as -platform, out of
    // argc and argv. The text in noGrab() also needs it, as Qt's fonts depend on the application
    // object.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbel_drawactivityimages <resources/img/activities folder>\n");
        return 1;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    header();
    back();
    closeButton();
    emptyPicture();
    card();
    packetIcon();
    // One shape in two colours, so the two files line up exactly.
    thumb(QColor(0xb5, 0xb5, 0xb5), QStringLiteral("thumb_up.png"));
    thumb(QColor(0xff, 0x67, 0x05), QStringLiteral("thumb_up_hover.png"));
    noGrab();
    return 0;
}
