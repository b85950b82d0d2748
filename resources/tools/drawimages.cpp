// Draws the program's pictures into resources/img. The pictures are
// committed; run this again only to change them:
//   cmake --build build/debug --target orbel_drawimages
//   QT_QPA_PLATFORM=offscreen build/debug/bin/orbel_drawimages resources/img

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <cstdio>

#include "imagekit.h"

namespace {

using ImageKit::canvas;
using ImageKit::Drawing;
using ImageKit::roundPen;

// Not just a pen colour: loadingGif builds its palette from the red, green and blue of this value,
// so changing it recolours the animation too.
const QColor kBlue(0x39, 0x95, 0xde);
const QColor kGrey(0x99, 0x99, 0x99);
const QColor kDark(0x66, 0x66, 0x66);

// main fills this in before the first drawing call. save uses it for the pictures held as QImage;
// loadingGif reads it directly, because it writes its file byte by byte.
QString g_folder;

void save(const QImage &image, const QString &name)
{
    ImageKit::save(image, g_folder, name);
}

// Title-row glyphs: 16 x 16, grey, and white for the blue hover background.
using Glyph = void (*)(QPainter &);

void drawClose(QPainter &p)
{
    p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
    p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
}
void drawMaximize(QPainter &p)
{
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
    // Lies 1 px under the top edge, so the two 1.2 px strokes merge into a thicker title bar.
    p.drawLine(QPointF(3.5, 4.5), QPointF(12.5, 4.5));
}
void drawRestore(QPainter &p)
{
    p.drawRect(QRectF(3.5, 6.5, 6, 6));
    // Draws just the visible part of the rear window, from the front window's top edge round to
    // its right edge.
    p.drawPolyline(
        QPolygonF({QPointF(6.5, 6.5), QPointF(6.5, 3.5), QPointF(12.5, 3.5), QPointF(12.5, 9.5), QPointF(9.5, 9.5)}));
}
void drawMinimize(QPainter &p)
{
    p.drawLine(QPointF(4, 8.5), QPointF(12, 8.5));
}

void titleGlyph(const QString &name, Glyph glyph)
{
    // Writes two files per glyph: "close" gives close.png and, with the white pen, close_h.png.
    for (const bool hover : {false, true}) {
        QImage image = canvas(16, 16);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The cross gets a heavier pen, picked by its file name. If "close" is renamed, it falls
        // back to 1.2 without any message.
        p.setPen(roundPen(hover ? Qt::white : kGrey, name == QLatin1String("close") ? 1.6 : 1.2));
        glyph(p);
        p.end();
        save(image, QStringLiteral("kv_images/%1%2.png").arg(name, hover ? QStringLiteral("_h") : QString()));
    }
}

void tipClose()
{
    // The cross takes up the middle 8 px, with 8 px left clear on each side.
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(kGrey, 1.6));
    p.drawLine(QPointF(8, 8), QPointF(16, 16));
    p.drawLine(QPointF(16, 8), QPointF(8, 16));
    p.end();
    save(image, QStringLiteral("close.png"));
}

void tipBackground()
{
    QImage image = canvas(352, 212);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px border on the outermost pixels. On whole numbers it
    // would be smeared over two rows.
    const QRectF body(0.5, 0.5, 351, 211);
    QPainterPath shape;
    shape.addRoundedRect(body, 6, 6);
    p.fillPath(shape, Qt::white);
    // A light title band; the title row is 40 px high.
    p.save();
    // Keeps the band inside the rounded shape; its square corners would otherwise colour the
    // transparent corners of the picture.
    p.setClipPath(shape);
    QLinearGradient band(0, 0, 0, 40);
    band.setColorAt(0, QColor(0xf2, 0xf7, 0xfc));
    band.setColorAt(1, QColor(0xfa, 0xfc, 0xfe));
    p.fillRect(QRectF(0, 0, 352, 40), band);
    // The clip has to go before the border is drawn, since half of the border's width lies outside
    // the shape.
    p.restore();
    p.setPen(QPen(QColor(0xdc, 0xe1, 0xe6), 1));
    // The border comes last, so that neither the white fill nor the band covers its inner half. No
    // brush is set, so the inside stays as it is.
    p.drawPath(shape);
    p.end();
    save(image, QStringLiteral("tip_bkg.png"));
}

// Twelve dots round a circle, fading clockwise; `phase` turns the brightest
// dot one step on. Rotating the picture by 30 degrees looks the same.
void drawSpinner(QPainter &p, const QPointF &centre, double radius, double dot, int phase, const QColor &color)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        // Dot 0 is at the top, and since y grows downwards, rising angles run clockwise.
        const double angle = (i * 30 - 90) * M_PI / 180.0;
        QColor c = color;
        // Opacity climbs from 0.15 to 1 along the circle. With phase 0, dot 0 is the faintest and
        // dot 11 full; with phase 3, dot 3 is the faintest and dot 2 full. Adding 12 keeps the
        // remainder from going negative for phases up to 12. Any alpha already in `color` is
        // replaced.
        c.setAlphaF(0.15 + 0.85 * double((i + 12 - phase) % 12) / 11.0);
        p.setBrush(c);
        p.drawEllipse(centre + QPointF(radius * std::cos(angle), radius * std::sin(angle)), dot, dot);
    }
}

void startPageWaiting()
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // 9 px to the dots plus their radius of 1.9 makes 10.9, which fits the half width of 12.
    drawSpinner(p, QPointF(12, 12), 9, 1.9, 0, kBlue);
    p.end();
    save(image, QStringLiteral("start_page_waiting.png"));
}

// One line of text in the CJK font, centred in `box`.
void centredText(QPainter &p, const QRect &box, const QString &text, int pixelSize, bool bold, const QColor &color)
{
    // If this font is not installed, Qt quietly picks another, and the committed pictures would
    // change their look. Check for it before running the program again.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    // Pixels, not points, so the text size does not depend on the screen's resolution.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
}

void startPage()
{
    // The sky covers the upper 320 rows. The 98 below it stay white.
    QImage image = canvas(600, 418, Qt::white);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 600, 320);
    sky.setColorAt(0, QColor(0x2f, 0x86, 0xd6));
    sky.setColorAt(1, QColor(0x5c, 0xb0, 0xee));
    p.fillRect(QRect(0, 0, 600, 320), sky);
    // Soft circles for depth.
    p.setPen(Qt::NoPen);
    // White at alpha 22 of 255, about 9 percent, so the circles merely lighten the sky. The lower
    // one reaches to y = 410, but on the white strip it cannot be seen.
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(520, 40), 150, 150);
    p.drawEllipse(QPointF(60, 300), 110, 110);

    // The mark: a ring with a play sign, the live lesson.
    const QPointF mark(300, 120);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 6));
    p.drawEllipse(mark, 42, 42);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The tip lies 22 px from the centre and the flat side 12. This puts the triangle's centre of
    // gravity almost on the ring's centre, where equal distances would make it look pushed to the
    // left.
    p.drawPolygon(QPolygonF({mark + QPointF(-12, -20), mark + QPointF(-12, 20), mark + QPointF(22, 0)}));

    // The box spans the full width, so the text is centred on x = 300, under the mark.
    centredText(p, QRect(0, 180, 600, 50), QStringLiteral("Orbel Client"), 40, true, Qt::white);
    centredText(p, QRect(0, 232, 600, 30), QStringLiteral("在线直播课堂"), 18, false, QColor(255, 255, 255, 220));
    p.end();
    save(image, QStringLiteral("start_page.png"));
}

void checkedIndicator()
{
    QImage image = canvas(18, 18);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1, 1, 16, 16), 3, 3);
    p.setPen(roundPen(Qt::white, 2));
    // Drawn after the blue box, so the white tick lies on top of it.
    p.drawPolyline(QPolygonF({QPointF(4.5, 9.5), QPointF(7.5, 12.5), QPointF(13.5, 5.5)}));
    p.end();
    save(image, QStringLiteral("sharewindow/checked.png"));
}

// All sizes are fractions of `area`, so one routine serves both the large avatar and the small
// icons. For 120 x 120, the head has a radius of 22.8 about y = 45.6, and the shoulders begin at
// 76.8. The painter is left without a pen and with `color` as its brush.
void drawPerson(QPainter &p, const QRectF &area, const QColor &color)
{
    const double w = area.width();
    const double h = area.height();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(area.center().x(), area.top() + h * 0.38), w * 0.19, w * 0.19);
    p.save();
    // The shoulders are the top of an ellipse centred almost on the lower edge. The clip cuts off
    // the rest, which would otherwise spill out below `area`.
    p.setClipRect(area);
    p.drawEllipse(QPointF(area.center().x(), area.top() + h * 0.98), w * 0.36, h * 0.34);
    p.restore();
}

void defaultAvatar()
{
    // Starts from a solid colour, as a JPEG cannot hold transparency.
    QImage image = canvas(120, 120, QColor(0xdf, 0xe8, 0xf1));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawPerson(p, QRectF(0, 0, 120, 120), QColor(0xa9, 0xbc, 0xcf));
    p.end();
    // Drops the alpha channel before the JPEG is written. Nothing is lost, because the background
    // is opaque.
    save(image.convertToFormat(QImage::Format_RGB32), QStringLiteral("logo_default.jpg"));
}

void userIcon()
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawPerson(p, QRectF(0, 0, 16, 16), kGrey);
    p.end();
    save(image, QStringLiteral("login/user-icon.png"));
}

// --- The sign-in dialog ---

const QColor kSignInBlue(0x00, 0x9e, 0xec);

void signInBackground()
{
    // As high as the left panel and twice as wide, so the panel covers exactly half of it.
    QImage image = canvas(560, 362, Qt::white);
    QPainter p(&image);
    p.setPen(QPen(QColor(0xd5, 0xdc, 0xe4), 1));
    p.drawRect(QRectF(0.5, 0.5, 559, 361));
    p.end();
    save(image, QStringLiteral("login/new/background.png"));
}

// The left panel: a blue gradient with soft circles, a lesson board with a
// play sign and two chat bubbles, and the slogan.
void signInLeftPanel()
{
    QImage image = canvas(280, 362);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 280, 362);
    sky.setColorAt(0, QColor(0x1c, 0xb0, 0xf6));
    sky.setColorAt(1, QColor(0x0a, 0x6c, 0xd6));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    // The circles reach past the picture's edges on purpose, so that only parts of them show.
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawEllipse(QPointF(250, 40), 110, 110);
    p.drawEllipse(QPointF(20, 330), 90, 90);
    p.setBrush(QColor(255, 255, 255, 12));
    p.drawEllipse(QPointF(140, 170), 150, 150);

    // The board.
    const QRectF board(62, 108, 156, 100);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(board, 8, 8);
    p.setBrush(QColor(255, 255, 255, 235));
    // The stand: its neck starts at 208, the board's lower edge. Neck, foot and board are all
    // centred on x = 140, the middle of the panel.
    p.drawRoundedRect(QRectF(126, 208, 28, 10), 2, 2);
    p.drawRoundedRect(QRectF(106, 216, 68, 6), 3, 3);
    const QPointF centre = board.center();
    p.setBrush(kSignInBlue);
    p.drawEllipse(centre, 24, 24);
    p.setBrush(Qt::white);
    // Set off to the right for the same reason as the play sign on the start page.
    p.drawPolygon(QPolygonF({centre + QPointF(-8, -13), centre + QPointF(-8, 13), centre + QPointF(14, 0)}));
    // Chat bubbles, the class talking back.
    p.setBrush(QColor(0xff, 0xc8, 0x3d));
    p.drawRoundedRect(QRectF(196, 92, 42, 26), 10, 10);
    // The tail overlaps the bubble. Both are opaque and of one colour, so the join does not show.
    p.drawPolygon(QPolygonF({QPointF(202, 114), QPointF(198, 126), QPointF(212, 116)}));
    p.setBrush(QColor(0x4c, 0xd9, 0x9a));
    p.drawRoundedRect(QRectF(40, 178, 38, 24), 10, 10);
    p.drawPolygon(QPolygonF({QPointF(70, 198), QPointF(76, 208), QPointF(64, 200)}));
    p.setBrush(Qt::white);
    // One loop fills both bubbles. The dots at x = 207, 217 and 227 are centred in the first,
    // those at 50, 59 and 68 in the second.
    for (int i = 0; i < 3; ++i) {
        p.drawEllipse(QPointF(207 + i * 10, 105), 2.4, 2.4);
        p.drawEllipse(QPointF(50 + i * 9, 190), 2.2, 2.2);
    }

    centredText(p, QRect(0, 252, 280, 30), QStringLiteral("随时随地 开讲直播课"), 20, true, Qt::white);
    centredText(p, QRect(0, 284, 280, 24), QStringLiteral("视频互动 · 课堂管理 · 实时答题"), 13, false,
                QColor(255, 255, 255, 200));
    p.end();
    save(image, QStringLiteral("login/new/leftBack.png"));
}

void signInClose()
{
    // Pairs of file name and colour. The two crosses share their geometry, so nothing jumps when
    // one replaces the other.
    const QList<QPair<QString, QColor>> looks = {{QStringLiteral("close"), QColor(0x9a, 0xa5, 0xb1)},
                                                 {QStringLiteral("close_hover"), QColor(0xe6, 0x43, 0x40)}};
    for (const auto &look : looks) {
        QImage image = canvas(18, 17);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(roundPen(look.second, 1.6));
        p.drawLine(QPointF(4.5, 4), QPointF(13.5, 13));
        p.drawLine(QPointF(13.5, 4), QPointF(4.5, 13));
        p.end();
        save(image, QStringLiteral("login/new/%1.png").arg(look.first));
    }
}

void signInFieldIcons()
{
    QImage user = canvas(16, 16);
    QPainter p(&user);
    p.setRenderHint(QPainter::Antialiasing);
    drawPerson(p, QRectF(0, 0, 16, 16), QColor(0xa0, 0xa9, 0xb4));
    p.end();
    save(user, QStringLiteral("login/new/user.png"));

    QImage lock = canvas(16, 16);
    // The same painter moves on to the next image. begin needs the end above it and resets the
    // painter, so smoothing, pen and brush have to be set again.
    p.begin(&lock);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(QColor(0xa0, 0xa9, 0xb4), 1.6));
    p.setBrush(Qt::NoBrush);
    // The upper half of an ellipse whose middle is at y = 6. The two lines below carry its ends on
    // down to 7.5.
    p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
    p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
    p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xa0, 0xa9, 0xb4));
    // The lock's body starts at y = 7 and is drawn after the shackle, so it covers the ends of the
    // shackle's legs.
    p.drawRoundedRect(QRectF(2.5, 7, 11, 8.5), 1.5, 1.5);
    // The keyhole is painted white rather than cut out, so it stays white on any background.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 11), 1.3, 1.3);
    p.end();
    save(lock, QStringLiteral("login/new/password.png"));

    QImage arrow = canvas(10, 6);
    p.begin(&arrow);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(QColor(0xa0, 0xa9, 0xb4), 1.4));
    p.drawPolyline(QPolygonF({QPointF(1, 1), QPointF(5, 5), QPointF(9, 1)}));
    p.end();
    save(arrow, QStringLiteral("login/new/arrow.png"));
}

// The sign-in button, stretched by its border: normal, hover and disabled.
void signInButtons()
{
    // Each name goes with the top and the bottom colour of its gradient.
    const QList<QPair<QString, QPair<QColor, QColor>>> looks = {
        {QStringLiteral("login"), {QColor(0x1c, 0xae, 0xf6), QColor(0x00, 0x93, 0xe4)}},
        {QStringLiteral("login_hover"), {QColor(0x3d, 0xbd, 0xfa), QColor(0x12, 0xa3, 0xf0)}},
        {QStringLiteral("login_disabled"), {QColor(0x9f, 0xd6, 0xf4), QColor(0x8c, 0xcb, 0xee)}},
    };
    for (const auto &look : looks) {
        QImage image = canvas(240, 38);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The colour changes from top to bottom only, so stretching the button sideways does not
        // distort it.
        QLinearGradient fill(0, 0, 0, 38);
        fill.setColorAt(0, look.second.first);
        fill.setColorAt(1, look.second.second);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // The corners are 4 px round. A stretch border narrower than that would pull them out of
        // shape.
        p.drawRoundedRect(QRectF(0, 0, 240, 38), 4, 4);
        p.end();
        save(image, QStringLiteral("login/new/%1.png").arg(look.first));
    }
}

void signInCheckIndicators()
{
    QImage checked = canvas(14, 14);
    QPainter p(&checked);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kSignInBlue);
    p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 2.5, 2.5);
    p.setPen(roundPen(Qt::white, 1.8));
    p.drawPolyline(QPolygonF({QPointF(3.5, 7.2), QPointF(6, 9.8), QPointF(10.6, 4.4)}));
    p.end();
    save(checked, QStringLiteral("login/new/checked.png"));

    QImage unchecked = canvas(14, 14);
    p.begin(&unchecked);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xb8, 0xc1, 0xcc), 1));
    p.setBrush(Qt::white);
    // The same rectangle as in the checked picture, so the box stays in place when its state
    // changes.
    p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 2.5, 2.5);
    p.end();
    save(unchecked, QStringLiteral("login/new/unchecked.png"));
}

// The program's mark: a blue tile with the ring and play sign of the start page.
void programLogo()
{
    QImage image = canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 64, 64);
    // The same two blues as the start page's sky; a change of one should be carried over to the
    // other.
    tile.setColorAt(0, QColor(0x2f, 0x86, 0xd6));
    tile.setColorAt(1, QColor(0x5c, 0xb0, 0xee));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    const QPointF mark(32, 32);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 4));
    p.drawEllipse(mark, 19, 19);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({mark + QPointF(-6, -10), mark + QPointF(-6, 10), mark + QPointF(11, 0)}));
    p.end();
    save(image, QStringLiteral("toolbar/logo.png"));
}

// --- A small animated GIF writer: Qt reads GIF but cannot write it. ---

// Packs codes of a fixed 9-bit width. A clear code every 254 codes keeps the
// decoder's table, and so the width, from growing: no compression, but a
// valid stream any reader takes.
QByteArray lzwUncompressed(const QByteArray &indices)
{
    // With 8-bit pixels the values 0 to 255 are taken, so the two control codes follow directly,
    // and codes start out 9 bits wide.
    const int clear = 256;
    const int end = 257;
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    // Appends a code above the bits still waiting and writes out whole bytes, lowest bits first.
    // The clear code 256 gives byte 0x00 and leaves a single 1; index 5 then makes 5 * 2 + 1 = 11,
    // byte 0x0b, and leaves 2 bits. At most 7 bits are left over, so the buffer never holds more
    // than 16.
    auto put = [&](int code) {
        buffer |= quint32(code) << bits;
        bits += 9;
        while (bits >= 8) {
            out.append(char(buffer & 0xff));
            buffer >>= 8;
            bits -= 8;
        }
    };
    // The stream opens with a clear code, so that a reader starts with an empty table.
    put(clear);
    int sinceClear = 0;
    for (const char index : indices) {
        // A reader adds a table entry for each code after the first, starting at 258. After 254
        // codes the last entry is 510. Two more would fill the table up to 511 and beyond what 9
        // bits can hold, so the count must not be raised.
        if (sinceClear == 254) {
            put(clear);
            sinceClear = 0;
        }
        // char may be signed. Without the cast, an index above 127 could turn negative and set the
        // bits above its code.
        put(quint8(index));
        ++sinceClear;
    }
    put(end);
    // The last bits go out as a byte filled up with zeros.
    if (bits > 0)
        out.append(char(buffer & 0xff));
    return out;
}

// GIF stores picture data in blocks of at most 255 bytes, each led by its length, and a length of
// 0 ends the list. A frame has 2304 pixels, which with 10 clear codes and the end code make 2315
// codes or 2605 bytes: ten full blocks and one of 55. Empty data writes just the closing 0.
void writeSubBlocks(QByteArray &gif, const QByteArray &data)
{
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray chunk = data.mid(i, 255);
        gif.append(char(chunk.size()));
        gif.append(chunk);
    }
    gif.append(char(0));
}

// GIF numbers are stored low byte first: 300 becomes 0x2c, 0x01. Two bytes hold values up to
// 65535.
void appendWord(QByteArray &gif, int value)
{
    gif.append(char(value & 0xff));
    gif.append(char((value >> 8) & 0xff));
}

// A spinner for loading.gif: 48 x 48, 12 frames of 80 ms, looping. Palette
// index 0 is transparent; index k is white blended k/255 towards blue, so
// the soft edges suit the white pages it is shown on.
void loadingGif()
{
    const int size = 48;
    QByteArray gif("GIF89a");
    appendWord(gif, size);
    appendWord(gif, size);
    // The low three bits are 7, which stands for 2^(7 + 1) = 256 colours. The loop below must
    // write exactly that many, three bytes each, or a reader loses its place.
    gif.append(char(0xf7)); // global colour table of 256 entries
    gif.append(char(0));
    gif.append(char(0));
    // Entry 0 is white and entry 255 is kBlue. For red, that runs from 255 down to 57.
    for (int k = 0; k < 256; ++k) {
        const double t = k / 255.0;
        gif.append(char(qRound(255 + (kBlue.red() - 255) * t)));
        gif.append(char(qRound(255 + (kBlue.green() - 255) * t)));
        gif.append(char(qRound(255 + (kBlue.blue() - 255) * t)));
    }
    // Loop for ever.
    gif.append(QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("03010000") + char(0));

    // One frame per phase. After phase 11 the pattern is back at phase 0, so the loop has no jump;
    // one turn takes 12 * 80 = 960 ms.
    for (int frame = 0; frame < 12; ++frame) {
        QImage image = canvas(size, size);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Black is as good as any colour here, since only the opacity is read back.
        drawSpinner(p, QPointF(24, 24), 16, 3.2, frame, Qt::black);
        p.end();
        QByteArray indices;
        indices.reserve(size * size);
        // Row by row from the top, the order in which GIF expects pixels. The opacity itself
        // serves as palette index: the faintest dot, at 0.15, lands near entry 38, a pale blue,
        // and untouched pixels get 0, the transparent entry.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                indices.append(char(qAlpha(image.pixel(x, y))));

        gif.append(QByteArray::fromHex("21f904")); // graphic control: delay 8/100 s, transparent 0
        // Sets two things: entry 0 is transparent, and the frame is wiped before the next one.
        // Without the wipe, old dots would show through the transparent pixels and the ring would
        // fill up.
        gif.append(char(0x09));
        appendWord(gif, 8);
        gif.append(char(0));
        gif.append(char(0));
        gif.append(char(0x2c)); // image descriptor
        // The frame starts at the top left corner and covers the whole picture, so it depends on
        // no earlier frame.
        appendWord(gif, 0);
        appendWord(gif, 0);
        appendWord(gif, size);
        appendWord(gif, size);
        // No palette of its own and no interlacing: the frame uses the global table.
        gif.append(char(0));
        // Must agree with lzwUncompressed: a size of 8 means clear code 256, end code 257 and a
        // first width of 9 bits.
        gif.append(char(8)); // minimum code size
        writeSubBlocks(gif, lzwUncompressed(indices));
    }
    // The trailer byte that ends a GIF.
    gif.append(char(0x3b));

    QFile file(g_folder + QStringLiteral("/loading.gif"));
    // A file that cannot be opened and a write that falls short give the same message. The run
    // then goes on with the other pictures.
    if (!file.open(QIODevice::WriteOnly) || file.write(gif) != gif.size())
        std::fprintf(stderr, "cannot write loading.gif\n");
}

} // namespace

// Returns 1 if anything but one argument is left after Qt has taken out its own options. g_folder
// is set before the first call; after that the order is free, as no function uses another's
// picture.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbel_drawimages <resources/img folder>\n");
        return 1;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);

    titleGlyph(QStringLiteral("close"), drawClose);
    titleGlyph(QStringLiteral("maximize"), drawMaximize);
    // "big" holds the two overlapping windows and "small" the single bar, so these file names do
    // not match the names of the drawing functions.
    titleGlyph(QStringLiteral("big"), drawRestore);
    titleGlyph(QStringLiteral("small"), drawMinimize);
    tipClose();
    tipBackground();
    startPage();
    startPageWaiting();
    checkedIndicator();
    defaultAvatar();
    userIcon();
    loadingGif();
    signInBackground();
    signInLeftPanel();
    signInClose();
    signInFieldIcons();
    signInButtons();
    signInCheckIndicators();
    programLogo();
    return 0;
}
