/*
 * Shows one step and recolours it through style sheets, with the line, the number and the caption
 * sharing one colour.
 */
#include "progressitem.h"

#include "ui_progressitem.h"

ProgressItem::ProgressItem(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ProgressItem>())
{
    ui->setupUi(this);
    // The item's own style sheet paints the white background.
    setAttribute(Qt::WA_StyledBackground, true);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
ProgressItem::~ProgressItem() = default;

void ProgressItem::setActive(bool active)
{
    // Starts as true without any colour being applied, so the owner has to call setActive() once.
    m_active = active;
    const QString colour = active ? QStringLiteral("#76b737") : QStringLiteral("#bbbbbb");
    ui->widget_line->setStyleSheet(QStringLiteral("background: %1;").arg(colour));
    ui->label_no->setStyleSheet(QStringLiteral("background: %1;").arg(colour));
    ui->label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
}

void ProgressItem::setStep(const QString &caption, int number)
{
    ui->label->setText(caption);
    ui->label_no->setText(QString::number(number));
}

QString ProgressItem::caption() const
{
    return ui->label->text();
}
