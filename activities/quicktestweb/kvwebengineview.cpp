/*
 * Holds a page in one view, sending its new-window requests back to that view and matching its
 * size to the parent widget's.
 */
#include "kvwebengineview.h"

#include <QDebug>
#include <QResizeEvent>

KvWebEngineView::KvWebEngineView(QWidget *parent)
    : QWebEngineView(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvWebEngineView"));
    resize(502, 399);
    setWindowTitle(QStringLiteral("Form"));
}

QWebEngineView *KvWebEngineView::createWindow(QWebEnginePage::WebWindowType)
{
    qDebug() << "QWebEngineView *KvWebEngineView::createWindow()";
    return this;
}

void KvWebEngineView::resizeEvent(QResizeEvent *event)
{
    QWidget *parent = parentWidget();
    // The size test ends the recursion: resize() brings another resize event, which finds equal
    // sizes and reaches the base handler.
    if (parent && size() != parent->size()) {
        resize(parent->size());
        return;
    }
    // The engine's own view follows the widget's size.
    QWebEngineView::resizeEvent(event);
}
