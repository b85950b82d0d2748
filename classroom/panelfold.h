#pragma once

#include <QObject>

class QPushButton;
class QWidget;

// The fold button of a panel of the live-class page's right-hand column.
// Its "state" is "collapse" while the content shows (the button then offers
// to collapse it) and "expand" while the content is folded away.
class PanelFold : public QObject
{
    Q_OBJECT

public:
    PanelFold(QPushButton *button, QWidget *content, QObject *parent);

    bool isContentShown() const;
    // The button's click: folds shown content, shows folded content.
    void toggle();
    // Shows the content.
    void expand();

signals:
    void finishExpand();
    void beforeCollapse();
    void finishCollapse();

private:
    QPushButton *m_button;
    QWidget *m_content;
};
