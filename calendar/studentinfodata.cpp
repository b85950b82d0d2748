/*
 * Fetches one page of a class's students through the shared page request and keeps the reply as
 * raw JSON, from which the getters read at each call. Set the ids and the page before requesting.
 */
#include "studentinfodata.h"

#include "coursefields.h"
#include "coursepagerequest.h"

#include "service/tzjsonfields.h"

StudentInfoData::StudentInfoData(QObject *parent)
    : QObject(parent)
{}

bool StudentInfoData::RequestData(std::function<void(bool stored)> callback)
{
    // Copied now, as the public page can change before the reply arrives and the signal must name
    // the page asked for.
    const int requested = page;
    return CoursePageRequest::send(
        this, QStringLiteral("StudentData"),
        [this](TzHttpCallback completion) {
            TzHttpFnc::instance()->GetStudentInfoAsync(courseId, page, classId, std::move(completion), length);
        },
        [this](const QJsonObject &reply) { result = reply; },
        [this, requested, callback = std::move(callback)](bool stored) {
            // The callback hears of success and failure alike, before the signal, which reports
            // stored replies only.
            if (callback)
                callback(stored);
            if (stored)
                emit requestfinish(requested);
        });
}

int StudentInfoData::GetTotalPage() const
{
    return TzJson::intValue(result.value(QStringLiteral("totalPage")), TzJson::NumberRule::TextOrTruncated);
}

QList<QJsonObject> StudentInfoData::GetDataList() const
{
    return CourseFields::objects(result.value(QStringLiteral("data")));
}
