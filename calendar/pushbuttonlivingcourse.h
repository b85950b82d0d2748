#pragma once

#include <QPushButton>

// A push button of the course pages that paints itself by mode: nothing,
// a back button with a chevron, or a class tab.
class PushButtonLivingCourse : public QPushButton
{
    Q_OBJECT

public:
    enum Mode { InvisibleMode = 0, BackMode = 1, TabMode = 2 };

    explicit PushButtonLivingCourse(QWidget *parent = nullptr);

    void setMode(int mode);
    int mode() const { return m_mode; }
    void setClassId(int classId) { m_classId = classId; }
    int classId() const { return m_classId; }

    // The font of a class tab's text.
    static QFont tabFont();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBack(QPainter &painter);
    void paintTab(QPainter &painter);

    int m_classId = 0;
    int m_mode = 3;
};
