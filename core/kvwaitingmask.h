#pragma once

#include <QWidget>

class QLabel;
class QMovie;

// A semi-transparent overlay with a loading animation over a busy page. It
// covers its parent and follows the parent's size; the animation runs while
// the mask is shown.
class KvWaitingMask : public QWidget
{
    Q_OBJECT

public:
    explicit KvWaitingMask(QWidget *parent);

    // Covers the parent, comes to the front and shows.
    void Show();
    bool isAnimating() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QMovie *m_movie;
    QLabel *m_animation;
};
