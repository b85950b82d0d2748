#pragma once

#include <QColor>
#include <QLabel>
#include <QUrl>

// Shows the picture of one URL as a circular avatar, the default picture
// while it is not at hand, and refreshes itself when the download arrives.
class KvNetworkLabelImage : public QLabel
{
    Q_OBJECT

public:
    explicit KvNetworkLabelImage(QWidget *parent = nullptr);

    void SetImageUrl(const QUrl &url);
    QUrl imageUrl() const { return m_url; }

public slots:
    void RefreshUrlImage(const QUrl &url);

private:
    int m_ringWidth = 3;
    int m_pictureSize = 101;
    QColor m_ringColor = QColor(QStringLiteral("#ffffff"));
    QUrl m_url;
};
