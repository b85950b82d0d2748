#pragma once

#include "lessonrecord.h"

#include <QJsonObject>
#include <QWidget>

namespace Ui {
class Form;
}

// The card of one lesson in the calendar's day list: start time, picture
// with the current section, title, class and sections, and the button that
// enters the lesson's live class.
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // The lesson object of the month's reply; set before SetLesson.
    void SetLessonObject(const QJsonObject &lesson) { m_lesson = lesson; }
    QJsonObject lessonObject() const { return m_lesson; }

    // Fills the card. Keeps an unchanged copy of the record, then shortens
    // the caller's class and section names for display.
    void SetLesson(LessonRecord &record);
    LessonRecord record() const { return m_record; }

public slots:
    void StartClass();
    void FinishPictureLoad(const QUrl &url);

private:
    void showPicture(const QPixmap &picture);
    void setButtonState(const LessonRecord &record);

    Ui::Form *ui;
    LessonRecord m_record;
    QJsonObject m_lesson;
};
