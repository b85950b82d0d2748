// Draws the pictures of the video tiles and layout pages into
// resources/img/video. The pictures are committed; run this again only to
// change them:
//   cmake --build build/debug --target orbel_drawvideoimages
//   QT_QPA_PLATFORM=offscreen build/debug/bin/orbel_drawvideoimages resources/img/video

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>

#include <cstdio>

#include "imagekit.h"

namespace {

using ImageKit::roundPen;

const QColor kWhite(0xff, 0xff, 0xff);
const QColor kLevel(0x3c, 0xd0, 0x70); // the microphone's sound level
const QColor kOff(0xf0, 0x3a, 0x4c);   // struck through: muted
const QColor kArrow(0x8a, 0x91, 0x99);

QString g_folder;

void draw(const QString &name, int width, int height, const ImageKit::Drawing &drawing)
{
    ImageKit::save(ImageKit::paint(width, height, drawing), g_folder, name);
}

void strike(QPainter &p, const QPointF &from, const QPointF &to)
{
    p.setPen(roundPen(kOff, 2));
    p.drawLine(from, to);
}

// The tile's microphone, 20 x 22: white outline, the level filled in green
// from the bottom (0 to 3 thirds).
void microphone(const QString &name, int level, bool muted)
{
    draw(QStringLiteral("agoraView/%1.png").arg(name), 20, 22, [level, muted](QPainter &p) {
        const QRectF capsule(6.5, 2, 7, 11);
        if (level > 0) {
            QPainterPath body;
            body.addRoundedRect(capsule, 3.5, 3.5);
            const double top = capsule.bottom() - capsule.height() * level / 3.0;
            p.setClipRect(QRectF(0, top, 20, 22));
            p.fillPath(body, kLevel);
            p.setClipping(false);
        }
        p.setPen(roundPen(kWhite, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(capsule, 3.5, 3.5);
        p.drawArc(QRectF(3.5, 6, 13, 11), 180 * 16, 180 * 16);
        p.drawLine(QPointF(10, 17), QPointF(10, 20));
        p.drawLine(QPointF(7, 20), QPointF(13, 20));
        if (muted)
            strike(p, QPointF(3, 19), QPointF(17, 3));
    });
}

// The tile's camera, 19 x 19.
void camera(const QString &name, bool muted)
{
    draw(QStringLiteral("agoraView/%1.png").arg(name), 19, 19, [muted](QPainter &p) {
        p.setPen(roundPen(kWhite, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 5.5, 10.5, 8.5), 2, 2);
        p.drawPolygon(QPolygonF({QPointF(12.5, 8.5), QPointF(17, 6), QPointF(17, 13.5), QPointF(12.5, 11)}));
        if (muted)
            strike(p, QPointF(2.5, 16.5), QPointF(16.5, 2.5));
    });
}

// The "more" button: three dots on a dark disc.
void more()
{
    draw(QStringLiteral("agoraView/more2.png"), 30, 30, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawEllipse(QRectF(3, 3, 24, 24));
        p.setBrush(kWhite);
        for (double x : {9.5, 15.0, 20.5})
            p.drawEllipse(QPointF(x, 15), 1.8, 1.8);
    });
}

// Under the name bar: a shade that darkens towards the tile's bottom edge
// so that the white name reads on any picture.
void nameBarShade()
{
    draw(QStringLiteral("agoraView/bottom_bkg.png"), 320, 47, [](QPainter &p) {
        QLinearGradient shade(0, 0, 0, 47);
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 150));
        p.fillRect(QRect(0, 0, 320, 47), shade);
    });
}

// The pill behind the microphone and camera states.
void statePill()
{
    draw(QStringLiteral("agoraView/bkg.png"), 57, 26, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawRoundedRect(QRectF(0.5, 0.5, 56, 25), 12.5, 12.5);
    });
}

// A chevron in a w x h box, pointing left, right, up or down.
void chevron(const QString &name, int width, int height, Qt::ArrowType direction, double pen)
{
    draw(name, width, height, [=](QPainter &p) {
        p.setPen(roundPen(kArrow, pen));
        const double m = pen;
        const double w = width - 2 * m;
        const double h = height - 2 * m;
        QPolygonF line;
        switch (direction) {
        case Qt::LeftArrow:
            line << QPointF(m + w * 0.75, m) << QPointF(m + w * 0.25, m + h / 2) << QPointF(m + w * 0.75, m + h);
            break;
        case Qt::RightArrow:
            line << QPointF(m + w * 0.25, m) << QPointF(m + w * 0.75, m + h / 2) << QPointF(m + w * 0.25, m + h);
            break;
        case Qt::UpArrow:
            line << QPointF(m, m + h * 0.75) << QPointF(m + w / 2, m + h * 0.25) << QPointF(m + w, m + h * 0.75);
            break;
        default:
            line << QPointF(m, m + h * 0.25) << QPointF(m + w / 2, m + h * 0.75) << QPointF(m + w, m + h * 0.25);
            break;
        }
        p.drawPolyline(line);
    });
}

// The device test page ----------------------------------------------------

const QColor kGrey(0x99, 0x9e, 0xa5);
const QColor kPale(0xd8, 0xdc, 0xe2);
const QColor kBlue(0x19, 0x8f, 0xee);
const QColor kGreen(0x2c, 0xc1, 0x6a);
const QColor kRed(0xed, 0x10, 0x2a);

// The page's close button: a thin grey cross.
void deviceClose()
{
    draw(QStringLiteral("device/close.png"), 20, 20, [](QPainter &p) {
        p.setPen(roundPen(kGrey, 1.6));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
    });
}

// The small icons of the two tab buttons, 20 x 20 (shown at 10 x 10).
void deviceTabIcons()
{
    draw(QStringLiteral("device/camera.png"), 20, 20, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x66, 0x66, 0x66));
        p.drawRoundedRect(QRectF(1, 5, 13, 10), 2, 2);
        p.drawPolygon(QPolygonF({QPointF(14, 9), QPointF(19, 6), QPointF(19, 14), QPointF(14, 11)}));
    });
    draw(QStringLiteral("device/mic.png"), 20, 20, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x66, 0x66, 0x66));
        p.drawRoundedRect(QRectF(7, 1, 6, 11), 3, 3);
        p.setPen(roundPen(QColor(0x66, 0x66, 0x66), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4, 5, 12, 10), 180 * 16, 180 * 16);
        p.drawLine(QPointF(10, 15), QPointF(10, 18.5));
    });
}

// The microphone meter, 150 x 80: a microphone and three bars of rising
// height beside it. `level` -1 is the meter before any sound (all grey);
// 0 to 3 light the microphone and that many bars.
void micMeter(const QString &name, int level)
{
    draw(name, 150, 80, [level](QPainter &p) {
        const QColor body = level < 0 ? kGrey : kBlue;
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        p.drawRoundedRect(QRectF(36, 10, 18, 34), 9, 9);
        p.setPen(roundPen(body, 3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(28, 22, 34, 32), 180 * 16, 180 * 16);
        p.drawLine(QPointF(45, 54), QPointF(45, 64));
        p.drawLine(QPointF(36, 66), QPointF(54, 66));
        for (int bar = 0; bar < 3; ++bar) {
            const double height = 18 + bar * 14;
            const QRectF rect(76 + bar * 16, 58 - height, 10, height);
            p.setPen(Qt::NoPen);
            p.setBrush(bar < level ? kGreen : kPale);
            p.drawRoundedRect(rect, 3, 3);
        }
    });
}

// The result marks beside the microphone tip, 20 x 20.
void resultMarks()
{
    draw(QStringLiteral("device/detectionfinished.png"), 20, 20, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(1, 1, 18, 18));
        p.setPen(roundPen(kWhite, 2));
        p.drawPolyline(QPolygonF({QPointF(5.5, 10), QPointF(8.5, 13), QPointF(14.5, 7)}));
    });
    draw(QStringLiteral("device/wrong.png"), 20, 20, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QRectF(1, 1, 18, 18));
        p.setPen(roundPen(kWhite, 2));
        p.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
        p.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbel_drawvideoimages <resources/img/video folder>\n");
        return 1;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);

    microphone(QStringLiteral("mic"), 0, false);
    microphone(QStringLiteral("mic1"), 1, false);
    microphone(QStringLiteral("mic2"), 2, false);
    microphone(QStringLiteral("mic3"), 3, false);
    microphone(QStringLiteral("mute_mic"), 0, true);
    camera(QStringLiteral("camera"), false);
    camera(QStringLiteral("mute_camera"), true);
    more();
    nameBarShade();
    statePill();
    chevron(QStringLiteral("agoraView/leftPage.png"), 13, 18, Qt::LeftArrow, 2);
    chevron(QStringLiteral("agoraView/rightPage.png"), 13, 18, Qt::RightArrow, 2);
    chevron(QStringLiteral("up-arrow.png"), 9, 9, Qt::UpArrow, 1.2);
    chevron(QStringLiteral("down-arrow.png"), 9, 9, Qt::DownArrow, 1.2);
    chevron(QStringLiteral("left-arrow.png"), 9, 9, Qt::LeftArrow, 1.2);
    chevron(QStringLiteral("right-arrow.png"), 9, 9, Qt::RightArrow, 1.2);
    deviceClose();
    deviceTabIcons();
    micMeter(QStringLiteral("device/mic_animation.png"), -1);
    for (int level = 0; level <= 3; ++level)
        micMeter(QStringLiteral("device/mic_animation%1.png").arg(level), level);
    resultMarks();
    return 0;
}
