#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

#include <functional>

// The sections of one class of a course, as the last reply brought them.
class CourseSectionData : public QObject
{
    Q_OBJECT

public:
    explicit CourseSectionData(QObject *parent = nullptr);

    // False when a section request runs already: nothing is sent and
    // `callback` never runs.
    bool RequestData(std::function<void(bool stored)> callback);

    int GetTotalPage() const;
    QList<QJsonObject> GetDataList() const;

    QJsonObject result;
    int classId = 0;
    int courseId = 0;
    int lecturerId = 0;
};
