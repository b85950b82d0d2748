#pragma once

#include <QWidget>

class QLabel;

// One block of the teacher's dashboard: a title, a picture, a big number
// and a subtitle.
class BoardBlock : public QWidget
{
    Q_OBJECT

public:
    explicit BoardBlock(QWidget *parent = nullptr);

    // `mode` 1, 2 or 3 colours the number blue, red or green.
    void SetData(const QString &picture, const QString &title, const QString &number, const QString &subtitle,
                 int mode);

    QLabel *titleLabel() const { return m_title; }
    QLabel *pictureLabel() const { return m_picture; }
    QLabel *numberLabel() const { return m_number; }
    QLabel *subtitleLabel() const { return m_subtitle; }

private:
    QLabel *m_title;
    QLabel *m_picture;
    QLabel *m_number;
    QLabel *m_subtitle;
};
