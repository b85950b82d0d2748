/*
 * Setting a URL and the shared image helper's loaded signal both lead to one refresh, which sets
 * the round picture, or the default one when the helper returns none.
 */
#include "kvnetworklabelimage.h"

#include "kvimagehelper.h"

KvNetworkLabelImage::KvNetworkLabelImage(QWidget *parent)
    : QLabel(parent)
{
    QPalette white = palette();
    white.setColor(QPalette::Window, QColor(QStringLiteral("#ffffff")));
    setPalette(white);
    setAutoFillBackground(true);
    connect(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded, this, &KvNetworkLabelImage::RefreshUrlImage);
}

void KvNetworkLabelImage::SetImageUrl(const QUrl &url)
{
    m_url = url;
    RefreshUrlImage(url);
}

void KvNetworkLabelImage::RefreshUrlImage(const QUrl &url)
{
    // The signal comes from a shared helper and may announce a URL this label does not show.
    if (url != m_url)
        return;
    QPixmap picture = KvImageHelper::GetUrlPixmap(m_url);
    if (picture.isNull())
        picture = KvImageHelper::GetDefaultPixmap();
    setPixmap(KvImageHelper::GetRoundPixmap(picture, m_ringWidth, m_pictureSize, m_ringColor));
}
