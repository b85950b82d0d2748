/*
 * Draws a vertical gradient whose hue comes from the MD5 of the name, so a name gives the same
 * picture in every run. serve() uses only the last part of the request path as that name and
 * answers 404 unless it ends in .png.
 */
#include "devpictures.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QImage>

QByteArray DevPictures::picture(const QString &name)
{
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    // The cast keeps bytes above 127 from turning negative where char is signed. 0..255 maps to
    // hue 0..359: 128 gives 128 * 359 / 255 = 180.
    const QColor top = QColor::fromHsv(quint8(hash.at(0)) * 359 / 255, 120, 230);
    const QColor bottom = top.darker(140);
    QImage image(160, 96, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const qreal t = qreal(y) / (image.height() - 1);
        const QRgb row = qRgb(int(top.red() * (1 - t) + bottom.red() * t),
                              int(top.green() * (1 - t) + bottom.green() * t),
                              int(top.blue() * (1 - t) + bottom.blue() * t));
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line, line + image.width(), row);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

DevHttpResponse DevPictures::serve(const DevHttpRequest &request)
{
    const QString name = QFileInfo(request.path).fileName();
    if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return DevHttpResponse::text(404, "only .png pictures are served\n");
    DevHttpResponse response;
    response.contentType = QByteArrayLiteral("image/png");
    response.body = picture(name);
    return response;
}
