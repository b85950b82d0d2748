#include "kvlogolineedit.h"

#include "kvcombobox.h"

#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QStyle>

KvLogoLineEdit::KvLogoLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    style()->polish(this);
    resize(300, 50);
    keepPlaceholderLight();
}

bool KvLogoLineEdit::insideComboBox() const
{
    return qobject_cast<QComboBox *>(parentWidget()) != nullptr;
}

void KvLogoLineEdit::SetLogoPixmap(const QPixmap &logo)
{
    m_logo = logo;
    if (!m_logo.isNull())
        setTextMargins(insideComboBox() ? 46 : 49, 0, 0, 0);
}

void KvLogoLineEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        keepPlaceholderLight();
}

void KvLogoLineEdit::keepPlaceholderLight()
{
    // A style sheet's "color" gives the placeholder the text's own colour:
    // the field then reads as if something were typed in it. Light grey
    // again, on every palette the sheet sets.
    const QColor placeholder(0x8b, 0x8b, 0x8b);
    if (palette().color(QPalette::PlaceholderText) == placeholder)
        return;
    QPalette lighter = palette();
    lighter.setColor(QPalette::PlaceholderText, placeholder);
    setPalette(lighter);
}

void KvLogoLineEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);

    QPainter painter(this);
    const bool inCombo = insideComboBox();
    const int d = inCombo ? -1 : -4;
    const int h = height();
    if (!m_logo.isNull()) {
        painter.drawPixmap((35 - m_logo.width()) / 2 - d, (h - m_logo.height()) / 2, m_logo);
        painter.setPen(QColor(QStringLiteral("#D1D1D1")));
        painter.drawLine(38 - d, 5 - d, 38 - d, h - 5 + d);
    } else if (textMargins() != QMargins(10, 0, 0, 0)) {
        // Setting margins schedules another paint, so only when they change:
        // an idle field must not repaint for ever.
        setTextMargins(10, 0, 0, 0);
    }

    if (inCombo)
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(QStringLiteral("#55888888")));
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
    if (hasFocus())
        KvComboBox::paintFocusGlow(painter, rect());
}
