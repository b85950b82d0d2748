/*
 * Answers the teacher's calendar, class and course page requests. A handler reads its parameters,
 * looks the records up in the data set, reshapes them into the fields the client expects and wraps
 * them as success or as a failure with a code. The course pages also build a DevCourseCatalog for
 * each request, which mixes the data set's courses with generated ones; sections of generated
 * courses come from that catalog, those of the others from the data set's lessons. Handlers keep
 * nothing between requests, so what they share is the data set alone.
 */
#include "devcourseapi.h"

#include "devcoursecatalog.h"
#include "devdataset.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// A parameter that is missing, or is text instead of a JSON number, reads as 0. Handlers count on
// this: 0 means "no filter" for a type, status or class, and page() corrects a 0 page or length.
int intParam(const DevApiRequest &request, const char *key)
{
    return request.params.value(QLatin1String(key)).toInt();
}

// Cuts one page out of the items; pages count from 1. With 23 items and a length of 10 there are
// (23 + 9) / 10 = 3 pages, and page 3 starts at item 20 and holds 3 items. A page past the end is
// empty, and an empty list has 0 pages.
QJsonArray page(const QJsonArray &items, int pageNumber, int length, int *totalPages)
{
    // A missing length arrives as 0 and would divide by zero in the next step.
    length = std::max(1, length);
    *totalPages = (items.size() + length - 1) / length;
    QJsonArray result;
    // Page 0 or a negative page is read as the first one, which keeps the start index from going
    // below 0.
    const int first = (std::max(1, pageNumber) - 1) * length;
    for (int i = first; i < std::min(int(items.size()), first + length); ++i)
        result.append(items.at(i));
    return result;
}

} // namespace

DevCourseApi::DevCourseApi(DevDataSet &data)
    : m_data(data)
{}

void DevCourseApi::registerRoutes(DevApiRouter &router)
{
    router.add(this,
               {
                   {"course/teachertable", &DevCourseApi::teacherTable},
                   {"course/getname", &DevCourseApi::courseName},
                   {"group/classlist", &DevCourseApi::classGroups},
                   {"group/ClassStudents", &DevCourseApi::classStudents},
                   {"user/UserBasicInfo", &DevCourseApi::userInfo},
                   {"plan/copyUrl", &DevCourseApi::copyUrl},
                   {"play/IsHavePrice", &DevCourseApi::havePrice},
                   {"teacher/PcCourseList", &DevCourseApi::courseList},
                   {"teacher/plans", &DevCourseApi::courseSections},
                   {"teacher/students", &DevCourseApi::courseStudents},
                   {"main/lookboard", &DevCourseApi::dashboard},
               });
}

// Builds one month as an object keyed by the day without a leading zero ("1", "15"). A day holds
// its lessons under "data" and one flag for them all; days without lessons have no key.
QJsonObject DevCourseApi::teacherTable(const DevApiRequest &request)
{
    QJsonObject month;
    // Another user's calendar is an empty month, not a failure.
    if (request.params.value(QStringLiteral("userId")).toString()
        != m_data.teacher().value(QStringLiteral("uid")).toString())
        return DevApiRouter::success(month);
    const int year = intParam(request, "year");
    const int monthNumber = intParam(request, "month");
    for (const QJsonObject &lesson : m_data.lessons()) {
        const QDate date = m_data.lessonDate(lesson);
        if (date.year() != year || date.month() != monthNumber)
            continue;
        const QString day = QString::number(date.day());
        // JSON values are copies, so the day's entry and its lesson array are taken out, extended
        // and put back at the end of the loop; without that last insert the lesson would be lost.
        QJsonObject entry = month.value(day).toObject();
        QJsonArray lessons = entry.value(QStringLiteral("data")).toArray();
        QJsonObject shown = lesson;
        shown.insert(QStringLiteral("thumb"), m_data.absoluteUrl(lesson.value(QStringLiteral("thumb")).toString()));
        // These fields are for the server's own use. They are removed from the copy only, so the
        // flag can still be read from the lesson below.
        for (const char *internal : {"date", "dayFlag", "priced"})
            shown.remove(QLatin1String(internal));
        lessons.append(shown);
        // The day's flag starts at 1 and a lesson can only lower it: lessons with 1, 0 and 1 give
        // 0. A lesson without "dayFlag" counts as 0.
        const int flag = entry.contains(QStringLiteral("flag")) ? entry.value(QStringLiteral("flag")).toInt() : 1;
        entry.insert(QStringLiteral("flag"), std::min(flag, lesson.value(QStringLiteral("dayFlag")).toInt()));
        entry.insert(QStringLiteral("data"), lessons);
        month.insert(day, entry);
    }
    return DevApiRouter::success(month);
}

// Follows the plan to its lesson and the lesson to its course. The teacher's uid is kept as text
// but goes out as a number.
QJsonObject DevCourseApi::courseName(const DevApiRequest &request)
{
    const QJsonObject lesson = m_data.lessonByPlanId(intParam(request, "planId"));
    if (lesson.isEmpty())
        return DevApiRouter::failure(UnknownPlan, QStringLiteral("课程不存在"));
    const QJsonObject course = m_data.courseById(lesson.value(QStringLiteral("course_id")).toInt());
    return DevApiRouter::success(QJsonObject{
        {QStringLiteral("courseName"), course.value(QStringLiteral("courseName"))},
        {QStringLiteral("className"), lesson.value(QStringLiteral("class_name"))},
        {QStringLiteral("sectionName"), lesson.value(QStringLiteral("section_name"))},
        {QStringLiteral("teacherId"), m_data.teacher().value(QStringLiteral("uid")).toString().toInt()},
    });
}

QJsonObject DevCourseApi::classGroups(const DevApiRequest &request)
{
    const QJsonArray groups = m_data.classById(intParam(request, "classId")).value(QStringLiteral("groups")).toArray();
    // A class without groups is answered as a failure with NoData, not with an empty list.
    if (groups.isEmpty())
        return DevApiRouter::failure(NoData, QStringLiteral("暂无数据"));
    return DevApiRouter::success(groups);
}

QJsonObject DevCourseApi::classStudents(const DevApiRequest &request)
{
    const QJsonObject schoolClass = m_data.classById(intParam(request, "classId"));
    const QJsonArray groups = schoolClass.value(QStringLiteral("groups")).toArray();
    QJsonArray students;
    for (const QJsonValue &item : schoolClass.value(QStringLiteral("students")).toArray()) {
        QJsonObject student = item.toObject();
        // A student's device token belongs to the message channel, not to this list.
        student.remove(QStringLiteral("token"));
        // Adds the group's name by matching ids. The comparison is between JSON values, so the
        // number 3 does not match the text "3". A student whose group is not found is still
        // listed, without a name added.
        for (const QJsonValue &group : groups) {
            if (group.toObject().value(QStringLiteral("groupId")) == student.value(QStringLiteral("groupId")))
                student.insert(QStringLiteral("groupName"), group.toObject().value(QStringLiteral("groupName")));
        }
        students.append(student);
    }
    if (students.isEmpty())
        return DevApiRouter::failure(NoData, QStringLiteral("暂无数据"));
    return DevApiRouter::success(students);
}

// Looks for the uid among visitors, then students, then the teacher, and the first match answers.
// Students and the teacher are reduced to three fields under the names a visitor record uses.
QJsonObject DevCourseApi::userInfo(const DevApiRequest &request)
{
    const QString uid = request.params.value(QStringLiteral("uid")).toString();
    const QJsonObject visitor = m_data.visitorByUid(uid);
    if (!visitor.isEmpty()) {
        // A visitor's record goes out whole, with only its picture address made absolute in this
        // copy.
        QJsonObject result = visitor;
        result.insert(QStringLiteral("thumbMed"),
                      m_data.absoluteUrl(visitor.value(QStringLiteral("thumbMed")).toString()));
        return DevApiRouter::success(result);
    }
    const QJsonObject student = m_data.studentByUid(uid);
    if (!student.isEmpty()) {
        return DevApiRouter::success(QJsonObject{
            {QStringLiteral("realName"), student.value(QStringLiteral("name"))},
            {QStringLiteral("thumbMed"), student.value(QStringLiteral("thumb"))},
            {QStringLiteral("mobile"), student.value(QStringLiteral("mobile"))},
        });
    }
    const QJsonObject teacher = m_data.teacher();
    if (teacher.value(QStringLiteral("uid")).toString() == uid) {
        return DevApiRouter::success(QJsonObject{
            {QStringLiteral("realName"), teacher.value(QStringLiteral("real_name"))},
            {QStringLiteral("thumbMed"), m_data.absoluteUrl(teacher.value(QStringLiteral("medium")).toString())},
            {QStringLiteral("mobile"), teacher.value(QStringLiteral("mobile"))},
        });
    }
    return DevApiRouter::failure(NoData, QStringLiteral("暂无数据"));
}

QJsonObject DevCourseApi::copyUrl(const DevApiRequest &request)
{
    const int planId = intParam(request, "planId");
    if (m_data.lessonByPlanId(planId).isEmpty())
        return DevApiRouter::failure(UnknownPlan, QStringLiteral("课程不存在"));
    // The "copyUrl" text is a pattern: arg() puts the plan id where its place marker stands.
    return DevApiRouter::success(
        QJsonObject{{QStringLiteral("url"), m_data.text(QStringLiteral("copyUrl")).arg(planId)}});
}

QJsonObject DevCourseApi::havePrice(const DevApiRequest &request)
{
    const QJsonObject lesson = m_data.lessonByPlanId(intParam(request, "planId"));
    // The plan has to be checked first: an empty lesson has no "priced" field, reads as false and
    // would be reported as a lack of balance.
    if (lesson.isEmpty())
        return DevApiRouter::failure(UnknownPlan, QStringLiteral("课程不存在"));
    if (!lesson.value(QStringLiteral("priced")).toBool())
        return DevApiRouter::failure(NoBalance, QStringLiteral("课时余额不足"));
    return DevApiRouter::success();
}

// Answers with two separate things: the number of courses of each type, and one page of the
// courses that match the filters.
QJsonObject DevCourseApi::courseList(const DevApiRequest &request)
{
    const DevCourseCatalog catalog(m_data);
    int living = 0, recorded = 0, offline = 0;
    // Counts the whole catalog before any filter, so the three numbers stay the same while the
    // user searches or changes the status.
    for (const QJsonObject &course : catalog.courses()) {
        const int courseType = course.value(QStringLiteral("courseType")).toInt();
        // A comparison adds 1 when it holds and 0 otherwise.
        living += courseType == 1;
        recorded += courseType == 2;
        offline += courseType == 3;
    }
    QJsonArray matching;
    const QVector<QJsonObject> chosen = catalog.select(intParam(request, "type"), intParam(request, "status"),
                                                       request.params.value(QStringLiteral("keywords")).toString(),
                                                       intParam(request, "sort"));
    for (const QJsonObject &course : chosen)
        matching.append(catalog.listEntry(course));
    int totalPages = 0;
    // Paging comes after filtering and sorting, and the totals describe all matches. With 45
    // matches and a length of 20, page 3 has 5 courses, "totalPage" is 3 and "totalSize" is the
    // text "45".
    const QJsonArray shown = page(matching, intParam(request, "page"), intParam(request, "length"), &totalPages);
    return DevApiRouter::success(QJsonObject{
        {QStringLiteral("nums"),
         QJsonObject{{QStringLiteral("livingNum"), living},
                     {QStringLiteral("recordNum"), recorded},
                     {QStringLiteral("underNum"), offline}}},
        {QStringLiteral("list"),
         QJsonObject{{QStringLiteral("totalPage"), totalPages},
                     {QStringLiteral("totalSize"), QString::number(matching.size())},
                     {QStringLiteral("data"), shown}}},
    });
}

QJsonObject DevCourseApi::courseSections(const DevApiRequest &request)
{
    const int courseId = intParam(request, "courseId");
    const int classId = intParam(request, "classId");
    const DevCourseCatalog catalog(m_data);
    // A generated course has its sections worked out by the catalog. There the class id has to
    // belong to the course; 0 gives an empty list, unlike the lesson search below.
    if (catalog.isGenerated(courseId))
        return DevApiRouter::success(QJsonObject{{QStringLiteral("totalPage"), 1},
                                                 {QStringLiteral("data"), catalog.sections(courseId, classId)}});
    QJsonArray sections;
    for (const QJsonObject &lesson : m_data.lessons()) {
        // Class 0 stands for all classes of the course.
        if (lesson.value(QStringLiteral("course_id")).toInt() != courseId
            || (classId != 0 && lesson.value(QStringLiteral("class_id")).toInt() != classId))
            continue;
        // Only the first five characters count, so a start of "19:00" or "19:00:00" both end up as
        // "19:00:00" after the date.
        const QString start = lesson.value(QStringLiteral("start_time")).toString().left(5);
        // The status is 3 for a lesson of type 3 and 1 for any other type. Course type and teacher
        // id are stored as text and sent as numbers.
        sections.append(QJsonObject{
            {QStringLiteral("sectionName"), lesson.value(QStringLiteral("section_name"))},
            {QStringLiteral("sectionDesc"), lesson.value(QStringLiteral("section_desc"))},
            {QStringLiteral("startTime"),
             QStringLiteral("%1 %2:00").arg(lesson.value(QStringLiteral("date")).toString(), start)},
            {QStringLiteral("teacherId"), m_data.teacher().value(QStringLiteral("uid")).toString().toInt()},
            {QStringLiteral("courseType"), lesson.value(QStringLiteral("course_type")).toString().toInt()},
            {QStringLiteral("status"), lesson.value(QStringLiteral("type")).toInt() == 3 ? 3 : 1},
            {QStringLiteral("planId"), lesson.value(QStringLiteral("plan_id"))},
        });
    }
    return DevApiRouter::success(QJsonObject{{QStringLiteral("totalPage"), 1}, {QStringLiteral("data"), sections}});
}

QJsonObject DevCourseApi::courseStudents(const DevApiRequest &request)
{
    const DevCourseCatalog catalog(m_data);
    QJsonArray students;
    // The catalog makes the same students for a class id each time, so pages asked for in separate
    // requests fit together even though the catalog is built anew.
    if (catalog.isGenerated(intParam(request, "courseId")))
        students = catalog.students(intParam(request, "classId"));
    // Students of the data set are found by the class id alone; the course id plays no part here.
    for (const QJsonValue &item :
         m_data.classById(intParam(request, "classId")).value(QStringLiteral("students")).toArray()) {
        const QJsonObject student = item.toObject();
        // Sex and address are fixed values for these students, and the start time is midnight of
        // the data set's current day.
        students.append(QJsonObject{
            {QStringLiteral("userName"), student.value(QStringLiteral("name"))},
            {QStringLiteral("sex"), QStringLiteral("未知")},
            {QStringLiteral("mobile"), student.value(QStringLiteral("mobile"))},
            {QStringLiteral("address"), QString()},
            {QStringLiteral("startTime"), m_data.today().toString(Qt::ISODate) + QStringLiteral(" 00:00:00")},
        });
    }
    int totalPages = 0;
    const QJsonArray shown = page(students, intParam(request, "page"), intParam(request, "length"), &totalPages);
    return DevApiRouter::success(
        QJsonObject{{QStringLiteral("totalPage"), totalPages}, {QStringLiteral("data"), shown}});
}

QJsonObject DevCourseApi::dashboard(const DevApiRequest &)
{
    // The "dashboard" object of the data set goes out as it stands; if it is absent the answer is
    // an empty object.
    return DevApiRouter::success(m_data.document().value(QStringLiteral("dashboard")).toObject());
}
