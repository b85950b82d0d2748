// Draws the student list's and the chat's pictures into resources/img/roster.
// The pictures are committed; run this again only to change them:
//   cmake --build build/debug --target orbel_drawrosterimages
//   QT_QPA_PLATFORM=offscreen build/debug/bin/orbel_drawrosterimages resources/img/roster

#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>

#include <cstdio>

#include "imagekit.h"

namespace {

using ImageKit::Drawing;
using ImageKit::roundPen;

// Paints a fixed set of small icons and backgrounds and saves them as PNG files. main() stores its
// one argument in g_folder, then makes one call per picture. Each call ends in draw(), which has
// ImageKit paint a lambda on a canvas of the given size and save the result under g_folder. The
// helpers in between fix the subfolder, canvas size, pen and brush of a family of pictures, so
// that its members differ by colour, flag or glyph. Coordinates are canvas units with y growing
// downwards.
const QColor kGlyph(0x66, 0x66, 0x66);
const QColor kBlue(0x19, 0x8f, 0xee);
const QColor kGreen(0x2e, 0xb8, 0x72);
const QColor kRed(0xed, 0x40, 0x3a);
const QColor kOrange(0xff, 0x8a, 0x1e);
const QColor kLight(0xc8, 0xcd, 0xd3);

// Must be set before the first draw(), which reads it on every save.
QString g_folder;

// The name is a path relative to g_folder with its ending, such as lecture/voice.png.
void draw(const QString &name, int width, int height, const Drawing &drawing)
{
    ImageKit::save(ImageKit::paint(width, height, drawing), g_folder, name);
}

// Device glyphs on a 20 x 20 canvas.
void device(const QString &name, const QColor &color, const Drawing &glyph)
{
    // The lambda holds color and glyph by reference, so it has to run before draw() returns.
    draw(QStringLiteral("lecture/%1.png").arg(name), 20, 20, [&](QPainter &p) {
        p.setPen(roundPen(color, 1.4));
        p.setBrush(Qt::NoBrush);
        glyph(p);
    });
}

// Sets no pen or brush of its own and relies on those device() has just set. That lets ios and
// android share the shape and differ in colour alone.
void phone(QPainter &p)
{
    p.drawRoundedRect(QRectF(6, 2.5, 8, 15), 1.5, 1.5);
    p.drawPoint(QPointF(10, 15));
}

// Sets its own pen and brush because it is called straight from a draw() lambda, not through
// device().
void microphone(QPainter &p, const QColor &color)
{
    p.setPen(roundPen(color, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(7.5, 2.5, 5, 9), 2.5, 2.5);
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. Starting
    // at 180 and spanning 180 gives the lower half of the box; its lowest point is y = 6 + 8 = 14,
    // where the stem begins.
    p.drawArc(QRectF(5, 6, 10, 8), 180 * 16, 180 * 16);
    p.drawLine(QPointF(10, 14), QPointF(10, 17.5));
}

void pill(const QString &name, const QColor &fill, bool tick)
{
    draw(QStringLiteral("lecture/%1.png").arg(name), 40, 20, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // The radius 8.5 is half the height of 17, which turns both ends into half circles.
        p.drawRoundedRect(QRectF(0.5, 1.5, 39, 17), 8.5, 8.5);
        p.setPen(roundPen(Qt::white, 2));
        if (tick) {
            p.drawPolyline(QPolygonF({QPointF(14, 10), QPointF(18, 14), QPointF(26, 6)}));
        } else {
            p.drawLine(QPointF(16, 6), QPointF(24, 14));
            p.drawLine(QPointF(24, 6), QPointF(16, 14));
        }
    });
}

void badge(const QString &name, const QColor &fill, bool tick)
{
    draw(QStringLiteral("lecture/%1.png").arg(name), 12, 12, [&](QPainter &p) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(fill);
        // The half-unit inset keeps the ring on the canvas: a pen of width 1 centred on 0.5 to
        // 11.5 covers 0 to 12.
        p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
        p.setPen(roundPen(Qt::white, 1.4));
        // In the else branch a comma joins the line and the point into one statement, so both
        // belong to the exclamation mark. Splitting them without braces would put the point on the
        // tick as well.
        if (tick)
            p.drawPolyline(QPolygonF({QPointF(3.5, 6), QPointF(5.5, 8), QPointF(8.5, 4)}));
        else
            p.drawLine(QPointF(6, 3), QPointF(6, 7)), p.drawPoint(QPointF(6, 9));
    });
}

// The chat's mode buttons: a speech bubble or an eye, struck through when forbidden.
void chatButton(const QString &name, bool eye, bool forbidden)
{
    draw(QStringLiteral("chat/%1.png").arg(name), 30, 30, [&](QPainter &p) {
        // One pen serves the symbol and the strike, so both turn red together.
        const QColor color = forbidden ? kRed : kGlyph;
        p.setPen(roundPen(color, 1.5));
        p.setBrush(Qt::NoBrush);
        if (eye) {
            QPainterPath path;
            // The two curves meet at the eye's corners. A quadratic curve goes only halfway to its
            // control point: between ends at y = 15 and a control at 6 it peaks at 10.5, and the
            // lower one reaches 19.5. The eye is thus 9 high and leaves room for the pupil, 12 to
            // 18.
            path.moveTo(6, 15);
            path.quadTo(15, 6, 24, 15);
            path.quadTo(15, 24, 6, 15);
            p.drawPath(path);
            p.drawEllipse(QPointF(15, 15), 3, 3);
        } else {
            p.drawRoundedRect(QRectF(6.5, 8.5, 17, 11), 3, 3);
            // The tail starts and ends on the bubble's lower edge, y = 8.5 + 11 = 19.5.
            p.drawPolyline(QPolygonF({QPointF(11, 19.5), QPointF(10, 23), QPointF(14.5, 19.5)}));
        }
        if (forbidden)
            p.drawLine(QPointF(7, 23), QPointF(23, 7));
    });
}

// The clear flag picks another picture, not a variant of the lens: a cross on a faint disc.
void magnifier(const QString &name, const QColor &color, bool clear)
{
    draw(QStringLiteral("student/%1.png").arg(name), 18, 18, [&](QPainter &p) {
        p.setPen(roundPen(color, 1.5));
        p.setBrush(Qt::NoBrush);
        if (clear) {
            // The same colour at alpha 40, about 16 per cent, tints the disc while the pen keeps
            // its outline and cross at full strength.
            p.setBrush(QColor(color.red(), color.green(), color.blue(), 40));
            p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
            p.drawLine(QPointF(6, 6), QPointF(12, 12));
            p.drawLine(QPointF(12, 6), QPointF(6, 12));
        } else {
            p.drawEllipse(QRectF(3, 3, 9, 9));
            // The lens has its centre at 7.5 and radius 4.5, so its edge crosses the diagonal near
            // 10.7; a handle starting at 11 joins it without a gap.
            p.drawLine(QPointF(11, 11), QPointF(15, 15));
        }
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to exist before any picture is painted, since the h5 picture uses a font. It also takes
    // the options Qt knows out of argc and argv, so the count below sees what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbel_drawrosterimages <resources/img/roster folder>\n");
        return 1;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);

    device(QStringLiteral("h5"), kOrange, [](QPainter &p) {
        p.drawRoundedRect(QRectF(2.5, 4.5, 15, 11), 1.5, 1.5);
        // No family is named, so the letters come from the machine's default font and this picture
        // can differ between machines. The size is in pixels to keep it independent of the
        // screen's resolution.
        QFont font;
        font.setPixelSize(7);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(2.5, 4.5, 15, 11), Qt::AlignCenter, QStringLiteral("H5"));
    });
    // With no brush set, both outlines stay visible where the ellipses overlap.
    device(QStringLiteral("weixin"), kGreen, [](QPainter &p) {
        p.drawEllipse(QRectF(2.5, 4, 10, 8));
        p.drawEllipse(QRectF(8, 8, 9.5, 7.5));
    });
    device(QStringLiteral("ios"), kGlyph, phone);
    device(QStringLiteral("android"), kGreen, phone);
    device(QStringLiteral("pad"), kBlue, [](QPainter &p) { p.drawRoundedRect(QRectF(3.5, 2.5, 13, 15), 1.5, 1.5); });
    device(QStringLiteral("pc"), kBlue, [](QPainter &p) {
        p.drawRoundedRect(QRectF(2.5, 3.5, 15, 10), 1, 1);
        p.drawLine(QPointF(7, 17), QPointF(13, 17));
        p.drawLine(QPointF(10, 13.5), QPointF(10, 17));
    });
    device(QStringLiteral("full_webpage"), kBlue, [](QPainter &p) {
        p.drawRect(QRectF(2.5, 3.5, 15, 13));
        p.drawLine(QPointF(2.5, 7), QPointF(17.5, 7));
    });
    device(QStringLiteral("full_video"), kBlue, [](QPainter &p) {
        p.drawRect(QRectF(2.5, 4.5, 15, 11));
        // Set after the frame is drawn, so the frame stays hollow and just the triangle is filled.
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(8.5, 7.5), QPointF(8.5, 12.5), QPointF(12.5, 10)}));
    });
    draw(QStringLiteral("lecture/voice.png"), 20, 20, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(
            QPolygonF({QPointF(3, 8), QPointF(6, 8), QPointF(10, 4), QPointF(10, 16), QPointF(6, 12), QPointF(3, 12)}));
        p.setPen(roundPen(kBlue, 1.4));
        p.setBrush(Qt::NoBrush);
        // From -60 through 120 degrees runs to +60, the right-hand bulge of the ellipse. The
        // second arc uses the same angles in a larger box, giving two waves.
        p.drawArc(QRectF(8, 6.5, 6, 7), -60 * 16, 120 * 16);
        p.drawArc(QRectF(7, 3.5, 10, 13), -60 * 16, 120 * 16);
    });
    draw(QStringLiteral("lecture/testmic.png"), 20, 20, [](QPainter &p) { microphone(p, kGreen); });
    draw(QStringLiteral("lecture/hands_up.png"), 22, 22, [](QPainter &p) {
        p.setPen(roundPen(kOrange, 1.4));
        p.setBrush(QColor(0xff, 0xe3, 0xc4));
        // The outline runs clockwise from the lower left and returns to (6, 12), so fill and
        // stroke both close. Each fingertip is a curve whose control point lies 1.5 above its
        // ends, which rounds it by 0.75.
        QPainterPath hand;
        hand.moveTo(6, 12);
        hand.lineTo(6, 6);
        hand.quadTo(7.5, 4.5, 9, 6);
        hand.lineTo(9, 3.5);
        hand.quadTo(10.5, 2, 12, 3.5);
        hand.lineTo(12, 4.5);
        hand.quadTo(13.5, 3, 15, 4.5);
        hand.lineTo(15, 9);
        hand.quadTo(16.5, 7.5, 18, 9);
        hand.lineTo(16, 16);
        hand.quadTo(14, 20, 10, 19.5);
        hand.quadTo(6, 19, 6, 12);
        p.drawPath(hand);
    });
    draw(QStringLiteral("lecture/confirm.png"), 20, 20, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawEllipse(QRectF(2, 2, 16, 16));
        p.setPen(roundPen(Qt::white, 1.8));
        p.drawLine(QPointF(10, 5.5), QPointF(10, 11));
        p.drawPoint(QPointF(10, 14.5));
    });
    pill(QStringLiteral("allow_login"), kGreen, true);
    pill(QStringLiteral("refuse_login"), kRed, false);
    draw(QStringLiteral("lecture/forbid_chat.png"), 30, 30, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawEllipse(QRectF(0, 0, 30, 30));
        p.setPen(roundPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(8.5, 10, 13, 9), 2.5, 2.5);
        p.drawLine(QPointF(7, 23), QPointF(23, 7));
    });
    badge(QStringLiteral("no_anserwer"), kOrange, false);
    badge(QStringLiteral("answered"), kGreen, true);

    draw(QStringLiteral("chat/default.png"), 101, 101, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xdd, 0xe6, 0xf0));
        p.drawRect(QRectF(0, 0, 101, 101));
        p.setBrush(QColor(0x9a, 0xb0, 0xc8));
        p.drawEllipse(QRectF(33, 18, 35, 35));
        // This ellipse spans y = 60 to 120 on a canvas 101 high; the canvas cuts off the rest and
        // leaves the shoulders.
        p.drawEllipse(QRectF(16, 60, 69, 60));
    });
    chatButton(QStringLiteral("chat"), false, false);
    chatButton(QStringLiteral("chat_forbid"), false, true);
    chatButton(QStringLiteral("see"), true, false);
    chatButton(QStringLiteral("see_forbid"), true, true);
    draw(QStringLiteral("chat/expression.png"), 30, 30, [](QPainter &p) {
        p.setPen(roundPen(kGlyph, 1.5));
        p.drawEllipse(QRectF(6.5, 6.5, 17, 17));
        // A negative span runs clockwise: from 20 degrees below the right end through the bottom
        // to 20 degrees below the left end, a smile.
        p.drawArc(QRectF(10.5, 11, 9, 8), -20 * 16, -140 * 16);
    });

    magnifier(QStringLiteral("search"), kLight, false);
    magnifier(QStringLiteral("search_clear"), kLight, true);
    magnifier(QStringLiteral("search_clear_hover"), kGlyph, true);
    draw(QStringLiteral("student/forbid_bkg.png"), 75, 23, [](QPainter &p) {
        p.setPen(QPen(QColor(0xdc, 0xdf, 0xe6), 1));
        p.setBrush(QColor(0xf7, 0xf8, 0xfa));
        // Half-unit edges let the border of width 1 fill whole pixel rows: 0 to 1 at the top, 22
        // to 23 at the bottom.
        p.drawRoundedRect(QRectF(0.5, 0.5, 74, 22), 4, 4);
    });
    // Both arrows go directly into g_folder, without a subfolder. They have no pen because the
    // triangle already touches the canvas edges and an outline would be cut.
    draw(QStringLiteral("up-arrow.png"), 8, 4, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawPolygon(QPolygonF({QPointF(0, 4), QPointF(4, 0), QPointF(8, 4)}));
    });
    draw(QStringLiteral("down-arrow.png"), 8, 4, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(4, 4), QPointF(8, 0)}));
    });
    return 0;
}
