#pragma once

#include "devapirouter.h"

class DevDataSet;

// The teacher's lessons and classes: the month calendar, entering a class
// (course name, groups, students, visitors, link, balance) and the course
// pages.
class DevCourseApi
{
public:
    enum Code {
        NoData = 3002,
        UnknownPlan = 2001,
        NoBalance = 2090,
    };

    explicit DevCourseApi(DevDataSet &data);
    void registerRoutes(DevApiRouter &router);

private:
    QJsonObject teacherTable(const DevApiRequest &request);
    QJsonObject courseName(const DevApiRequest &request);
    QJsonObject classGroups(const DevApiRequest &request);
    QJsonObject classStudents(const DevApiRequest &request);
    QJsonObject userInfo(const DevApiRequest &request);
    QJsonObject copyUrl(const DevApiRequest &request);
    QJsonObject havePrice(const DevApiRequest &request);
    QJsonObject courseList(const DevApiRequest &request);
    QJsonObject courseSections(const DevApiRequest &request);
    QJsonObject courseStudents(const DevApiRequest &request);
    QJsonObject dashboard(const DevApiRequest &request);

    DevDataSet &m_data;
};
