#pragma once

// Finding a form's widgets by their object names, and reading what a
// widget shows, for widget tests.

#include <QPushButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace WidgetLookup {

template<typename T = QWidget>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// The texts of the widget's labels, then of its push buttons, joined by "|";
// without the invisible break opportunities of long words.
inline QString texts(QWidget *widget)
{
    QStringList texts;
    for (QLabel *label : widget->findChildren<QLabel *>())
        texts << QString(label->text()).remove(QChar(0x200B));
    for (QPushButton *button : widget->findChildren<QPushButton *>())
        texts << button->text();
    return texts.join(QLatin1Char('|'));
}

} // namespace WidgetLookup
