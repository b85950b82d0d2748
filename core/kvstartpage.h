#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The splash window shown while the program starts and while the update
// check runs: a background picture, a spinning waiting picture and one line.
class KvStartPage : public QWidget
{
    Q_OBJECT

public:
    explicit KvStartPage(QWidget *parent = nullptr);

    double angle() const { return m_angle; }

public slots:
    // One step of the spinner: 30 degrees, 12 steps a turn.
    void Rotate();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
    QPixmap m_waiting;
    QString m_text;
    int m_textWidth = 0;
    double m_angle = 0;
    QTimer m_timer;
};
