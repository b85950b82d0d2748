#pragma once

#include <QWidget>

class QLabel;
class QPropertyAnimation;

// A dark translucent toast with white text, centred over a window. It fades
// in, stays, fades out, and then closes and deletes itself.
class KvAnimationTip : public QWidget
{
    Q_OBJECT

public:
    explicit KvAnimationTip(QWidget *parent = nullptr);

    // Shows `text` over `parent` for about `ms` milliseconds; returns at once.
    static KvAnimationTip *ShowTip(const QString &text, int ms, QWidget *parent);
    void showText(const QString &text, int ms);

    // Time from the start of the fade-in to the start of the fade-out:
    // asked times up to 1000 ms get the standard 3000 ms.
    static int fadeOutDelay(int ms);

public slots:
    void onHide();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    QPropertyAnimation *m_animation;
};
