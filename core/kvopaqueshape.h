#pragma once

#include <QObject>
#include <QRegion>

class QWidget;

// Cuts a translucent window to what it paints opaque where no compositing
// manager runs. There the X server shows the window's pixels as they are
// stored: its transparent margin, its shadow and the corners outside its
// rounded body draw black over whatever lies beneath. Cut to its body, the
// window shows the windows beneath it there instead. With a compositing
// manager the window keeps its whole shape and its translucency.
//
// The shape is taken anew whenever the window is shown or resized. The
// object is a child of the window and goes with it.
class KvOpaqueShape : public QObject
{
    Q_OBJECT

public:
    // Keeps the pixels painted with at least `minimumAlpha`: 255 for a body
    // that is opaque, lower for one that is translucent by design (a dark
    // toast), whose own pixels are no margin.
    static KvOpaqueShape *follow(QWidget *window, int minimumAlpha = 255);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KvOpaqueShape(QWidget *window, int minimumAlpha);

    // The part of the window painted with at least `minimumAlpha`, in its
    // own coordinates.
    static QRegion opaqueRegion(QWidget *window, int minimumAlpha);
    void updateShape();

    QWidget *m_window;
    int m_minimumAlpha;
    bool m_cut = false;
};
