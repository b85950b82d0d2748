#pragma once

#include <QNetworkCookie>
#include <QNetworkCookieJar>

// Cookies the API server sets, kept in memory for the life of the process.
class TzNetworkCookieJar : public QNetworkCookieJar
{
    Q_OBJECT

public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;
};
