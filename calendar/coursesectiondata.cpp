/*
 * Requests the sections of the class named by the three public ids, to be set beforehand, and
 * keeps the reply as JSON that the getters read anew at each call.
 */
#include "coursesectiondata.h"

#include "coursefields.h"
#include "coursepagerequest.h"

#include "service/tzjsonfields.h"

CourseSectionData::CourseSectionData(QObject *parent)
    : QObject(parent)
{}

bool CourseSectionData::RequestData(std::function<void(bool stored)> callback)
{
    return CoursePageRequest::send(
        this, QStringLiteral("CourseSection"),
        [this](TzHttpCallback completion) {
            // Runs inside send, so the ids count as they stand when RequestData is called.
            TzHttpFnc::instance()->GetCourseSectionAsync(lecturerId, courseId, classId, std::move(completion));
        },
        [this](const QJsonObject &reply) { result = reply; }, std::move(callback));
}

int CourseSectionData::GetTotalPage() const
{
    return TzJson::intValue(result.value(QStringLiteral("totalPage")), TzJson::NumberRule::TextOrTruncated);
}

QList<QJsonObject> CourseSectionData::GetDataList() const
{
    return CourseFields::objects(result.value(QStringLiteral("data")));
}
