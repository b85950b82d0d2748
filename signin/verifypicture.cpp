/*
 * Makes a random code of digits and capitals and draws such a text as a picture. MakeVerifyCode
 * seeds the thread's generator, and DrawVerifyPicture draws on the same generator for the noise
 * lines and the colours. The lines come first, so the characters lie on top of them, each in a
 * cell of its own and in the font size FitVerifyFont finds. Fonts and pixmaps need a running
 * QGuiApplication.
 */
#include "verifypicture.h"

#include <QGuiApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

#include <random>

namespace {

const QString kAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The thread's generator, as qsrand/qrand kept one a thread.
std::minstd_rand &generator()
{
    thread_local std::minstd_rand engine;
    return engine;
}

int nextRandom()
{
    return int(generator()() & 0x7fffffff);
}

} // namespace

QString MakeVerifyCode(int length)
{
    // Without a seed the engine would start from the same default state in each thread and each
    // run, and give the same codes.
    generator().seed(quint32(QDateTime::currentMSecsSinceEpoch()));
    QString code;
    for (int i = 0; i < length; ++i)
        code += kAlphabet.at(nextRandom() % kAlphabet.size());
    return code;
}

QFont FitVerifyFont(int cellWidth, int height)
{
    QFont font = QGuiApplication::font();
    font.setWeight(75);
    int low = 0;
    int high = height;
    int middle = height / 2;
    font.setPixelSize(qMax(1, middle));
    // Halves the range of pixel sizes by the width of a W. If a W were as wide as its size, a cell
    // of 20 and a height of 40 would try 20, 9, 14, 17 and 18 and end at 19.
    while (height > 0 && low < high) {
        if (QFontMetrics(font).horizontalAdvance(QLatin1Char('W')) < cellWidth - 1)
            low = middle + 1;
        else
            high = middle - 1;
        middle = (low + high) / 2;
        font.setPixelSize(qMax(1, middle));
    }
    return font;
}

QPixmap DrawNoiseLines(const QPixmap &pixmap)
{
    QPixmap copy = pixmap;
    if (copy.isNull())
        return copy;
    const int width = qMax(1, copy.width());
    const int height = qMax(1, copy.height());
    QPainter painter(&copy);
    for (int i = 0; i < 400; ++i) {
        const int blue = nextRandom() % 256;
        const int green = nextRandom() % 256;
        const int red = nextRandom() % 256;
        const int penWidth = nextRandom() % 5 + 1;
        painter.setPen(QPen(QColor(red, green, blue, 100), penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        const int y2 = nextRandom() % height;
        const int x2 = nextRandom() % width;
        const int y1 = nextRandom() % height;
        const int x1 = nextRandom() % width;
        painter.drawLine(x1, y1, x2, y2);
    }
    return copy;
}

QPixmap DrawVerifyPicture(const QString &text, const QSize &size)
{
    if (text.isEmpty())
        return QPixmap();
    int width = size.width();
    int height = size.height();
    // With no usable size the application font sets it: a W of 12 pixels and 4 characters give a
    // width of 54.
    if (size.isEmpty()) {
        const QFontMetrics metrics(QGuiApplication::font());
        width = metrics.horizontalAdvance(QLatin1Char('W')) * text.size() + 6;
        height = metrics.height() + 4;
    }

    QPixmap blank(width, height);
    blank.fill(QColor(QStringLiteral("#ffffff")));
    QPixmap picture = DrawNoiseLines(blank);

    const int length = text.size();
    const int cellWidth = width / length;
    QPainter painter(&picture);
    painter.setFont(FitVerifyFont(cellWidth, height));
    for (int i = 0; i < length; ++i) {
        // Multiplying before dividing spreads the remainder: in 82 pixels, 4 characters start at
        // 0, 20, 41 and 61.
        const QRect cell(i * width / length, 0, cellWidth, height);
        // Blue stays below 180, so no character comes out white on the white ground.
        const int blue = nextRandom() % 180;
        const int green = nextRandom() % 256;
        const int red = nextRandom() % 256;
        painter.setPen(QColor(red, green, blue));
        painter.drawText(cell, Qt::AlignCenter, text.at(i));
        // A soft shadow laid over the glyph blurs its edges for a reader program.
        painter.setPen(QColor(0, 0, 0, 100));
        painter.drawText(cell.translated(1, 1), Qt::AlignCenter, text.at(i));
    }
    return picture;
}
