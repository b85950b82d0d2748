#include "coursedata.h"

#include "coursefields.h"
#include "coursepagerequest.h"

#include "service/tzhttpfnc.h"

CourseData::CourseData(QObject *parent)
    : QObject(parent)
{
}

bool CourseData::RequestData(std::function<void(bool stored)> callback)
{
    const int requested = page;
    return CoursePageRequest::send(
        this, QStringLiteral("GetDifferentTypeCourseNum"),
        [this](TzHttpCallback completion) {
            TzHttpFnc::instance()->GetMyCourselistAsync(page, std::move(completion), length, type, sort, keywords,
                                                        status);
        },
        [this](const QJsonObject &result) {
            nums = result.value(QStringLiteral("nums")).toObject();
            list = result.value(QStringLiteral("list")).toObject();
        },
        [this, requested, callback = std::move(callback)](bool stored) {
            if (callback)
                callback(stored);
            if (stored)
                emit requestfinish(requested);
        });
}

int CourseData::GetLivingNum() const
{
    return CourseFields::wholeNumber(nums.value(QStringLiteral("livingNum")));
}

int CourseData::GetRecordNum() const
{
    return CourseFields::wholeNumber(nums.value(QStringLiteral("recordNum")));
}

int CourseData::GetUnderNum() const
{
    return CourseFields::wholeNumber(nums.value(QStringLiteral("underNum")));
}

int CourseData::GetTotalPage() const
{
    return CourseFields::wholeNumber(list.value(QStringLiteral("totalPage")));
}

int CourseData::GetTotalSize() const
{
    return CourseFields::wholeNumber(list.value(QStringLiteral("totalSize")));
}

QList<QJsonObject> CourseData::GetCourseList() const
{
    return CourseFields::objects(list.value(QStringLiteral("data")));
}
