#pragma once

#include <QWidget>

#include <memory>

class QFrame;

namespace Ui {
class KvDockWidgetBorder;
}

// A small floating panel used while the teacher shares a window: frameless,
// always on top, with a rounded frame and a size grip. Dropped against the
// top, left or right screen edge it slides out of sight, leaving a 5 px
// strip, and slides back when the mouse enters it.
class KvDockWidgetBorder : public QWidget
{
    Q_OBJECT

public:
    enum HideSide { HideNone = 0, HideTop = 1, HideLeft = 2, HideRight = 3 };

    explicit KvDockWidgetBorder(QWidget *parent = nullptr);
    ~KvDockWidgetBorder() override;

    // Adds the panel's content, with a size grip under it.
    void addContentWidget(QWidget *widget);
    QFrame *frame() const;
    int hideSide() const { return m_hideSide; }

    // The edge a panel at `geometry` docks at: top first, then right, then left.
    static int hideSideFor(const QRect &geometry, int desktopWidth);
    // Where the panel slides to on entering (shown) or leaving (hidden).
    static QPoint slideTarget(int hideSide, bool shown, const QRect &geometry, int desktopWidth);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void slide(bool shown);

    std::unique_ptr<Ui::KvDockWidgetBorder> ui;
    int m_hideSide = HideNone;
};
