#pragma once

#include <QProgressBar>

// The painted progress bar of the update download: a background picture
// over the whole bar and, from the left, the same part of the foreground
// picture as the value fills. No text, no frame.
class ProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget *parent = nullptr);

    // The filled width of a bar `width` pixels wide; 0 for an empty or
    // inverted range, never more than the bar.
    static int fillWidth(int width, int value, int minimum, int maximum);

protected:
    void paintEvent(QPaintEvent *event) override;
};
