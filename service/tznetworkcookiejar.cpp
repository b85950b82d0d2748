/*
 * Hands each cookie lookup to QNetworkCookieJar unchanged, adding no filter.
 */
#include "tznetworkcookiejar.h"

QList<QNetworkCookie> TzNetworkCookieJar::cookiesForUrl(const QUrl &url) const
{
    return QNetworkCookieJar::cookiesForUrl(url);
}
