/*
 * Shows one figure as a card: a picture on the left, with title, big number and subtitle stacked
 * beside it. The constructor builds the four labels and their layout once; SetData then refills
 * them as often as needed. The card and the two captions take their colours from the block's own
 * style sheet, while the number gets its look from SetData.
 */
#include "boardblock.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

BoardBlock::BoardBlock(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_picture(new QLabel(this))
    , m_number(new QLabel(this))
    , m_subtitle(new QLabel(this))
{
    // A QWidget subclass paints no style sheet background or border without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("BoardBlock"));
    setStyleSheet(QStringLiteral("BoardBlock { background: #ffffff; border: 1px solid #eceef2; border-radius: 8px; }"
                                 "QLabel#labelBlockTitle { color: #333333; font-size: 15px; }"
                                 "QLabel#labelBlockSubtitle { color: #999999; font-size: 13px; }"));
    // The object names must match the #labelBlock... selectors above, or the captions lose their
    // colour and size.
    m_title->setObjectName(QStringLiteral("labelBlockTitle"));
    m_picture->setObjectName(QStringLiteral("labelBlockPicture"));
    m_number->setObjectName(QStringLiteral("labelBlockNumber"));
    m_subtitle->setObjectName(QStringLiteral("labelBlockSubtitle"));
    m_picture->setFixedSize(64, 64);
    m_picture->setScaledContents(true);
    m_number->setMinimumHeight(56);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setHorizontalSpacing(20);
    layout->setVerticalSpacing(4);
    // The picture spans all three text rows; column 1 takes the spare width.
    layout->addWidget(m_picture, 0, 0, 3, 1, Qt::AlignVCenter);
    layout->addWidget(m_title, 0, 1);
    layout->addWidget(m_number, 1, 1);
    layout->addWidget(m_subtitle, 2, 1);
    layout->setColumnStretch(1, 1);
}

void BoardBlock::SetData(const QString &picture, const QString &title, const QString &number, const QString &subtitle,
                         int mode)
{
    m_picture->clear();
    m_picture->setPixmap(QPixmap(picture));
    m_title->setText(title);
    m_number->setText(number);
    m_subtitle->setText(subtitle);
    // Another mode leaves the number's style untouched: after mode 2, a call with mode 0 changes
    // the text but keeps it red.
    const char *colour = mode == 1 ? "#22b0ef" : mode == 2 ? "#fd637d" : mode == 3 ? "#41c9ae" : nullptr;
    if (!colour)
        return;
    m_number->setStyleSheet(QStringLiteral("background: transparent; border: none; font-size: 42px;"
                                           " font-family: '微软雅黑'; color: %1;")
                                .arg(QLatin1String(colour)));
}
