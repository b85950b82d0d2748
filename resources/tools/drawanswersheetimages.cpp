// Draws the quick-test page's pictures into activities/quicktestweb/web/img.
// The pictures are committed; run this again only to change them:
//   cmake --build build/debug --target orbel_drawanswersheetimages
//   QT_QPA_PLATFORM=offscreen build/debug/bin/orbel_drawanswersheetimages activities/quicktestweb/web/img

#include "imagekit.h"

#include <QGuiApplication>
#include <QPainterPath>

// Paints two round badges, a tick on green and a cross on red, and a white thumbs-up, and stores
// them as PNGs in the folder named by the single argument. Both badges go through one lambda that
// lays down the disc and hands over a ready white pen, so a mark supplies its lines and nothing
// else. A wrong argument count ends the run with 2 before anything is drawn.
int main(int argc, char *argv[])
{
    // Built before argc is checked, because Qt takes its own options, such as -platform, out of
    // argc and argv here.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbel_drawanswersheetimages <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const auto badge = [](const QColor &colour, const ImageKit::Drawing &mark) {
        return ImageKit::paint(40, 40, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            // The disc leaves a 2 px margin in the 40 px square, which gives its smooth edge room.
            p.drawEllipse(QRectF(2, 2, 36, 36));
            p.setPen(ImageKit::roundPen(Qt::white, 4));
            p.setBrush(Qt::NoBrush);
            mark(p);
        });
    };
    ImageKit::save(badge(QColor(0x38, 0xc4, 0x55),
                         [](QPainter &p) {
                             // The short stroke runs 7 px down to (18, 28), the long one 15 px up
                             // to (30, 13).
                             p.drawPolyline(QPolygonF({{11, 21}, {18, 28}, {30, 13}}));
                         }),
                   folder, QStringLiteral("ok.png"));
    ImageKit::save(badge(QColor(0xfd, 0x74, 0x76),
                         [](QPainter &p) {
                             p.drawLine(QPointF(13, 13), QPointF(27, 27));
                             p.drawLine(QPointF(27, 13), QPointF(13, 27));
                         }),
                   folder, QStringLiteral("no.png"));
    // Has no disc behind it, so the white shape shows only on a coloured ground.
    ImageKit::save(ImageKit::paint(32, 32,
                                   [](QPainter &p) {
                                       p.setPen(Qt::NoPen);
                                       p.setBrush(Qt::white);
                                       p.drawRoundedRect(QRectF(3, 14, 6, 15), 1.5, 1.5);
                                       QPainterPath thumb;
                                       // Runs clockwise from the top of the hand's left edge, 2 px
                                       // right of the cuff, which ends at x = 9.
                                       thumb.moveTo(11, 14);
                                       thumb.lineTo(16, 4);
                                       thumb.quadTo(20, 3, 20, 7);
                                       thumb.lineTo(18.5, 12.5);
                                       thumb.lineTo(26, 12.5);
                                       thumb.quadTo(30, 13, 29, 17);
                                       thumb.lineTo(26.5, 27);
                                       thumb.quadTo(26, 29, 24, 29);
                                       thumb.lineTo(11, 29);
                                       thumb.closeSubpath();
                                       p.drawPath(thumb);
                                   }),
                   folder, QStringLiteral("icon-zan.png"));
    return 0;
}
