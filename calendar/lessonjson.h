#pragma once

#include "lessonrecord.h"

#include <QJsonObject>
#include <QUrl>

// Reads the keys of one lesson object of the month's reply. Text keys take a
// JSON string as it is and read anything else as empty; number keys take a
// JSON number with a whole value and read anything else as 0.
class LessonJson
{
public:
    explicit LessonJson(const QJsonObject &lesson);

    QString startTime() const;
    QUrl thumb() const;
    QString title() const;
    QString className() const;
    QString userTotal() const;
    QString num() const;
    QString sectionName() const;
    QString status() const;
    QString sectionDesc() const;
    QString courseType() const;
    int userType() const;
    int classId() const;
    int planId() const;
    int courseId() const;
    QString type() const;
    bool multiPlay() const;

    // Every field but the picture.
    LessonRecord record() const;

    static QString text(const QJsonValue &value);

private:
    QString text(const char *key) const;
    int wholeNumber(const char *key) const;

    QJsonObject m_lesson;
};
