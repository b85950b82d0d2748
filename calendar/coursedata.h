#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// One page of the teacher's courses, with the number of courses of each
// kind, as the last reply brought them.
class CourseData : public QObject
{
    Q_OBJECT

public:
    enum Type { AllCourses = 0, LiveCourses = 1, RecordedCourses = 2, OfflineCourses = 3 };
    enum Sort { DefaultSort = 1000, MostStudentsSort = 2000, MostRecentSort = 3000 };
    // Courses a page: four rows of two cards.
    static constexpr int PageLength = 8;

    explicit CourseData(QObject *parent = nullptr);

    // Asks for the page the fields below describe. False when a request of
    // the course list runs already: nothing is sent and `callback` never runs.
    bool RequestData(std::function<void(bool stored)> callback);

    int GetLivingNum() const;
    int GetRecordNum() const;
    int GetUnderNum() const;
    int GetTotalPage() const;
    int GetTotalSize() const;
    QList<QJsonObject> GetCourseList() const;

    QJsonObject nums;
    QJsonObject list;
    int page = 1;
    int length = PageLength;
    int type = AllCourses;
    int sort = DefaultSort;
    int status = 0;
    QString keywords;

signals:
    void requestfinish(int page);
};
