#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

#include <functional>

// One page of the students of one class of a course, as the last reply
// brought them.
class StudentInfoData : public QObject
{
    Q_OBJECT

public:
    static constexpr int PageLength = 10;

    explicit StudentInfoData(QObject *parent = nullptr);

    // False when a student request runs already: nothing is sent and
    // `callback` never runs.
    bool RequestData(std::function<void(bool stored)> callback);

    int GetTotalPage() const;
    QList<QJsonObject> GetDataList() const;

    QJsonObject result;
    int page = 1;
    int length = PageLength;
    int classId = 0;
    int courseId = 0;

signals:
    void requestfinish(int page);
};
