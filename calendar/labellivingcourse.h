#pragma once

#include <QLabel>

// A course picture that paints its kind as a badge in the top-right corner
// (recorded and offline courses), or a progress bar.
class LabelLivingCourse : public QLabel
{
    Q_OBJECT

public:
    enum Mode { PlainMode = 0, KindBadgeMode = 1, ProgressMode = 2 };

    explicit LabelLivingCourse(QWidget *parent = nullptr);

    void setKind(int kind);
    void setMode(int mode);
    // Share of the width the bar fills, 0 to 1.
    void setProgress(float progress);
    int kind() const { return m_kind; }
    int mode() const { return m_mode; }
    float progress() const { return m_progress; }
    // The badge's text for the kind; empty when none is painted.
    QString badgeText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBadge(QPainter &painter);
    void paintProgress(QPainter &painter);

    int m_kind = 1;
    int m_mode = PlainMode;
    float m_progress = 0;
};
