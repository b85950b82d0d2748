#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Lets the user drag a frameless top-level window by pressing anywhere on it
// that does not take the press itself. With freeMove false the window stays
// on the primary screen. It consumes no event and never resizes.
//
// The helper is a child of the widget and goes with it.
class KvFramelessHelper : public QObject
{
    Q_OBJECT

public:
    KvFramelessHelper(QWidget *widget, bool freeMove);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    QPoint m_lastGlobalPos;
    bool m_pressed = false;
    bool m_freeMove;
};
