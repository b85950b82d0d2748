/*
 * Fetches one page of courses and keeps the raw JSON of the reply. RequestData sends the public
 * query fields through CoursePageRequest, and its second lambda replaces both nums and list from
 * the result. The getters parse those two objects anew at each call, so they follow the latest
 * stored reply.
 */
#include "coursedata.h"

#include "coursefields.h"
#include "coursepagerequest.h"

#include "service/tzhttpfnc.h"
#include "service/tzjsonfields.h"

CourseData::CourseData(QObject *parent)
    : QObject(parent)
{}

bool CourseData::RequestData(std::function<void(bool stored)> callback)
{
    // Copied now because page is a public field that may change before the reply; requestfinish
    // must name the page that was asked for.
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
            // The callback hears of success and failure alike, and before the signal, which is
            // sent on success only. It must not delete this object, since the signal is still to
            // be emitted from it.
            if (callback)
                callback(stored);
            if (stored)
                emit requestfinish(requested);
        });
}

int CourseData::GetLivingNum() const
{
    return TzJson::intValue(nums.value(QStringLiteral("livingNum")), TzJson::NumberRule::TextOrTruncated);
}

int CourseData::GetRecordNum() const
{
    return TzJson::intValue(nums.value(QStringLiteral("recordNum")), TzJson::NumberRule::TextOrTruncated);
}

int CourseData::GetUnderNum() const
{
    return TzJson::intValue(nums.value(QStringLiteral("underNum")), TzJson::NumberRule::TextOrTruncated);
}

int CourseData::GetTotalPage() const
{
    return TzJson::intValue(list.value(QStringLiteral("totalPage")), TzJson::NumberRule::TextOrTruncated);
}

int CourseData::GetTotalSize() const
{
    return TzJson::intValue(list.value(QStringLiteral("totalSize")), TzJson::NumberRule::TextOrTruncated);
}

QList<QJsonObject> CourseData::GetCourseList() const
{
    return CourseFields::objects(list.value(QStringLiteral("data")));
}
