/*
 * Shows one choice of the picker and keeps its handle, full name and repaint mark for the picker
 * to read back. Whether it is selected is stored only as the frame's "isPressing" property, which
 * the style can use too.
 */
#include "kvsharewindowitem.h"
#include "ui_kvsharewindowitem.h"

#include "service/tzglobalvalue.h"

#include <QFontMetrics>

KvShareWindowItem::KvShareWindowItem(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::KvShareWindowItem)
{
    ui->setupUi(this);
    setSelected(false);
}

KvShareWindowItem::~KvShareWindowItem()
{
    delete ui;
}

void KvShareWindowItem::setImage(const QPixmap &picture)
{
    ui->label_image->setPixmap(picture);
}

QString KvShareWindowItem::displayedTitle(const QString &title)
{
    const QString separator = QStringLiteral(" - ");
    const QStringList parts = title.split(separator);
    // Only a name with exactly one separator is turned round: "Report - Word" becomes "Word -
    // Report", while "a - b - c" stays as it is.
    if (title.contains(separator) && parts.size() == 2)
        return parts.at(1) + separator + parts.at(0);
    return title;
}

void KvShareWindowItem::setTitle(const QString &title)
{
    m_fullTitle = displayedTitle(title);
    ui->label->setToolTip(m_fullTitle);
    // The label's font comes from its style sheet, which a new item has not
    // applied yet.
    ui->label->ensurePolished();
    // The text is cut to the width at this moment; a later resize does not elide it again.
    ui->label->setText(QFontMetrics(ui->label->font()).elidedText(m_fullTitle, Qt::ElideRight, width()));
}

void KvShareWindowItem::setSelected(bool selected)
{
    ui->frame->setProperty("isPressing", selected);
    // Qt does not reapply style sheet rules by itself when a dynamic property changes.
    RefreshStyle(ui->frame);
}

bool KvShareWindowItem::isSelected() const
{
    return ui->frame->property("isPressing").toBool();
}
