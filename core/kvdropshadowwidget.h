#pragma once

#include <QDialog>
#include <QPoint>

// A frameless dialog that paints a white body inset 10 px with a soft shadow
// in the margin, and follows the mouse while the left button drags it.
// Children must keep within the inset.
class KvDropShadowWidget : public QDialog
{
    Q_OBJECT

public:
    explicit KvDropShadowWidget(QWidget *parent = nullptr);

    // The inset of the body on every side; the margin holds the shadow.
    static constexpr int ShadowWidth = 10;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_dragOffset;
    bool m_dragging = false;
};
