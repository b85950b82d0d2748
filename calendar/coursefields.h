#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

class QJsonValue;

// Reading one course, class, section or student object of the course
// pages' replies. A missing or mistyped key gives 0, an empty text or an
// empty list, never a failure.
class CourseFields
{
public:
    static QString GetCourseId(const QJsonObject &object);
    static QString GetCourseName(const QJsonObject &object);
    static int GetCourseType(const QJsonObject &object);
    static QString GetCourseTypeText(const QJsonObject &object);
    static QUrl GetCourseImg(const QJsonObject &object);
    static QString GetSubname(const QJsonObject &object);
    static int GetTeacherId(const QJsonObject &object);
    static int GetPlanId(const QJsonObject &object);
    static int GetStatus(const QJsonObject &object);
    static QString GetStartTime(const QJsonObject &object);
    static QString GetSectionName(const QJsonObject &object);
    static QString GetSectionDesc(const QJsonObject &object);
    static QString GetSectionNum(const QJsonObject &object);
    static QString GetClassId(const QJsonObject &object);
    static QString GetClassName(const QJsonObject &object);
    static QString GetAddress(const QJsonObject &object);
    static QString GetUserName(const QJsonObject &object);
    static QString GetSex(const QJsonObject &object);
    static QString GetMobile(const QJsonObject &object);
    static QList<QJsonObject> GetClassList(const QJsonObject &object);

    // -2 when "startTime" holds no valid date, 0 on `today`, 1 after it, -1 before.
    static int CompareStartDateWithToday(const QJsonObject &object, const QDate &today = QDate::currentDate());

    // The objects of an array value; other elements, or a value that is no array, give none.
    static QList<QJsonObject> objects(const QJsonValue &value);
    // A text sent as text or as a number; empty otherwise.
    static QString text(const QJsonValue &value);
};
