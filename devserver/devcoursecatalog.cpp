/*
 * Holds the courses shown on the course pages: those of the data set, completed with start, status
 * and student count, followed by generated ones. The constructor fills the list once, and the
 * const methods then filter, reshape or expand it. Sections and students are not stored but worked
 * out on request from the course and class ids, so the way ids are composed ties the parts
 * together. Dates are relative to the data set's current day, which keeps ended, running and
 * coming courses in the mix.
 */
#include "devcoursecatalog.h"

#include "devdataset.h"

#include <QDate>
#include <QRandomGenerator>

#include <algorithm>

namespace {

const QString kCourseId = QStringLiteral("courseId");
const QString kCourseName = QStringLiteral("courseName");
const QString kCourseType = QStringLiteral("courseType");
const QString kStatus = QStringLiteral("status");
const QString kStudents = QStringLiteral("studentCount");
const QString kStart = QStringLiteral("startTime");
const QString kClasses = QStringLiteral("classes");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Class ids of a made-up course: its id times ten plus 1, 2, ...
constexpr int kClassesPerCourseId = 10;
// Sections are weekly. The status, the current section and the section dates all use this step and
// have to agree.
constexpr int kDaysBetweenSections = 7;

const char *const kSubjects[] = {
    "语文阅读", "英语口语",    "物理实验", "化学启蒙", "科学探索", "美术素描", "音乐律动", "围棋入门",
    "C++ 编程", "Python 编程", "历史故事", "地理探秘", "作文提升", "自然拼读", "硬笔书法", "演讲与口才",
};
const char *const kLevels[] = {"入门", "基础", "提高", "冲刺", "精讲", "专题"};
const char *const kSubnames[] = {"春季班", "暑期班", "秋季班", "寒假班", "周末班", "", "一对多", "小班课"};
const char *const kGrades[] = {"一年级", "二年级", "三年级", "四年级", "五年级", "六年级", "初一", "初二"};
const char *const kSurnames[] = {"李", "王", "张", "刘", "陈", "杨", "黄", "赵", "周", "吴", "徐", "孙"};
const char *const kGivenNames[] = {"子涵", "浩然", "一诺", "欣怡", "宇轩", "梓萱", "俊杰", "雨桐", "思远", "可馨"};
const char *const kPlaces[] = {"北京市", "上海市", "广东省广州市", "浙江省杭州市", "四川省成都市", ""};

// Takes the list length from the array type and wraps a larger index round. The index must not be
// negative. Callers that draw a random index pass the list length as a plain number, so an entry
// added to such a list is not drawn until that number grows too.
template<typename T, int N>
QString pick(const T (&items)[N], int index)
{
    return QString::fromUtf8(items[index % N]);
}

QString sectionName(int section)
{
    return QStringLiteral("第%1课时").arg(section);
}

// Depends on the class id only, so the enrolment summed in generate() equals the length of the
// list students() makes later. The result is between 6 and 34; class 12341 has 6 + 16 = 22.
int studentCount(int classId)
{
    return 6 + classId % 29;
}

// The last section falls (sections - 1) weeks after the start: 10 sections end 63 days later. That
// day still counts as in progress, the next one as ended.
int classStatus(const QDate &start, int sections, const QDate &today)
{
    if (start > today)
        return 2; // not begun
    if (start.addDays(qint64(sections - 1) * kDaysBetweenSections) < today)
        return 3; // ended
    return 1;     // in progress
}

} // namespace

DevCourseCatalog::DevCourseCatalog(const DevDataSet &data, quint32 seed)
    : m_data(data)
{
    // The data set's courses go in first and so lead the list when select() does not sort.
    addDataSetCourses();
    generate(seed);
}

void DevCourseCatalog::addDataSetCourses()
{
    const QDate today = m_data.today();
    for (const QJsonValue &item : m_data.document().value(QStringLiteral("courses")).toArray()) {
        QJsonObject course = item.toObject();
        const int courseId = course.value(kCourseId).toInt();
        // An invalid date means no lesson has been found yet; the loop then keeps the earliest one
        // over all classes of the course.
        QDate first;
        for (const QJsonObject &lesson : m_data.lessons()) {
            const QDate date = m_data.lessonDate(lesson);
            if (lesson.value(QStringLiteral("course_id")).toInt() == courseId && (!first.isValid() || date < first))
                first = date;
        }
        // A course without lessons is taken to begin today.
        if (!first.isValid())
            first = today;
        int students = 0;
        QJsonArray classes;
        for (const QJsonValue &classId : course.value(QStringLiteral("classIds")).toArray()) {
            const QJsonObject schoolClass = m_data.classById(classId.toInt());
            // Adds up class sizes, so a student in two classes of the course counts twice.
            students += schoolClass.value(QStringLiteral("students")).toArray().size();
            classes.append(QJsonObject{
                {QStringLiteral("classId"), classId.toInt()},
                {QStringLiteral("className"), schoolClass.value(QStringLiteral("className"))},
                {QStringLiteral("sectionNum"), course.value(QStringLiteral("sections"))},
                {QStringLiteral("sectionName"), sectionName(1)},
            });
        }
        course.insert(kStudents, students);
        course.insert(kStart, QDateTime(first, QTime(9, 0)).toString(kDateTimeFormat));
        // A course that gives no number of sections is treated as having one.
        course.insert(kStatus, classStatus(first, course.value(QStringLiteral("sections")).toInt(1), today));
        course.insert(kClasses, classes);
        m_courses.append(course);
    }
}

// Takes all its random numbers from one seeded sequence, so the same seed and day give the same
// courses. Adding, removing or moving a draw changes the values that follow it.
void DevCourseCatalog::generate(quint32 seed)
{
    QRandomGenerator random(seed);
    const QDate today = m_data.today();
    for (int i = 0; i < GeneratedCourses; ++i) {
        const int courseId = FirstGeneratedCourseId + i;
        const int subject = random.bounded(int(std::size(kSubjects)));
        const int sections = 6 + random.bounded(20);
        // The upper bound is not included: courses start from 200 days ago to 89 days ahead.
        const QDate start = today.addDays(random.bounded(-200, 90));
        // At most 8 classes. The number has to stay below kClassesPerCourseId, or a class id would
        // no longer divide back to its own course.
        const int classCount = 1 + random.bounded(8);
        QJsonArray classes;
        int enrolled = 0;
        for (int c = 1; c <= classCount; ++c) {
            const int classId = courseId * kClassesPerCourseId + c;
            enrolled += studentCount(classId);
            // The section reached by today: a start 20 days ago gives 20 / 7 + 1 = 3. The clamp
            // shows section 1 for a course still to come and the last section for one long over.
            const int done = std::clamp(int(start.daysTo(today) / kDaysBetweenSections) + 1, 1, sections);
            classes.append(QJsonObject{
                {QStringLiteral("classId"), classId},
                {QStringLiteral("className"), pick(kGrades, classId) + QStringLiteral("%1班").arg(c)},
                {QStringLiteral("sectionNum"), sections},
                {QStringLiteral("sectionName"), sectionName(done)},
            });
        }
        // The term number grows by one for every 16 courses, the number of subjects: i = 15 is in
        // term 1, i = 16 in term 2. Names can still repeat within a term, so the id identifies a
        // course.
        const QString name = pick(kSubjects, subject) + pick(kLevels, random.bounded(6))
            + QStringLiteral(" 第%1期").arg(1 + i / int(std::size(kSubjects)));
        m_courses.append(QJsonObject{
            {kCourseId, courseId},
            {kCourseName, name},
            {kCourseType, 1 + random.bounded(3)},
            {QStringLiteral("subname"), pick(kSubnames, random.bounded(8))},
            {QStringLiteral("sections"), sections},
            {kStudents, enrolled},
            {kStart, QDateTime(start, QTime(19, 0)).toString(kDateTimeFormat)},
            {kStatus, classStatus(start, sections, today)},
            {kClasses, classes},
        });
    }
}

// An unknown id gives an empty object, which sections() tests for.
QJsonObject DevCourseCatalog::course(int courseId) const
{
    for (const QJsonObject &course : m_courses) {
        if (course.value(kCourseId).toInt() == courseId)
            return course;
    }
    return QJsonObject();
}

// Type and status 0 let everything through, and so do empty keywords, since any name contains the
// empty string. Keywords are searched as one piece, ignoring case. A sort value other than the two
// handled leaves the order in which the catalog was built.
QVector<QJsonObject> DevCourseCatalog::select(int type, int status, const QString &keywords, int sort) const
{
    QVector<QJsonObject> chosen;
    for (const QJsonObject &course : m_courses) {
        if ((type != 0 && course.value(kCourseType).toInt() != type)
            || (status != 0 && course.value(kStatus).toInt() != status)
            || !course.value(kCourseName).toString().contains(keywords, Qt::CaseInsensitive))
            continue;
        chosen.append(course);
    }
    // Settles ties by ascending id in both sort orders.
    const auto byId = [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(kCourseId).toInt() < b.value(kCourseId).toInt();
    };
    if (sort == MostStudents) {
        std::stable_sort(chosen.begin(), chosen.end(), [&](const QJsonObject &a, const QJsonObject &b) {
            const int left = a.value(kStudents).toInt();
            const int right = b.value(kStudents).toInt();
            return left != right ? left > right : byId(a, b);
        });
    } else if (sort == MostRecent) {
        std::stable_sort(chosen.begin(), chosen.end(), [&](const QJsonObject &a, const QJsonObject &b) {
            // Comparing the text compares the times, because the format runs from year to second
            // with a fixed width.
            const QString left = a.value(kStart).toString();
            const QString right = b.value(kStart).toString();
            return left != right ? left > right : byId(a, b);
        });
    }
    return chosen;
}

// Turns a stored course into the form of the list page, where the student count and the classes go
// by other names and the number of sections appears only with each class.
QJsonObject DevCourseCatalog::listEntry(const QJsonObject &course) const
{
    QJsonArray classList;
    for (const QJsonValue &item : course.value(kClasses).toArray()) {
        QJsonObject schoolClass = item.toObject();
        // The school's API sends class ids as text here.
        schoolClass.insert(QStringLiteral("classId"),
                           QString::number(schoolClass.value(QStringLiteral("classId")).toInt()));
        classList.append(schoolClass);
    }
    const int courseId = course.value(kCourseId).toInt();
    return QJsonObject{
        {kCourseId, courseId},
        {kCourseName, course.value(kCourseName)},
        {kCourseType, course.value(kCourseType)},
        {QStringLiteral("courseImg"), m_data.absoluteUrl(QStringLiteral("pictures/course_%1.png").arg(courseId))},
        {QStringLiteral("subname"), course.value(QStringLiteral("subname"))},
        {kStatus, course.value(kStatus)},
        {kStart, course.value(kStart)},
        {QStringLiteral("studentNum"), course.value(kStudents)},
        {QStringLiteral("classList"), classList},
    };
}

// Works out the timetable of one class of a generated course. Any other course, or a class id that
// does not lead back to the course, gives an empty list.
QJsonArray DevCourseCatalog::sections(int courseId, int classId) const
{
    const QJsonObject found = course(courseId);
    QJsonArray result;
    // Division drops the last digit, the class number: 12345 / 10 gives course 1234.
    if (!isGenerated(courseId) || found.isEmpty() || classId / kClassesPerCourseId != courseId)
        return result;
    const QDate today = m_data.today();
    const QDateTime start = QDateTime::fromString(found.value(kStart).toString(), kDateTimeFormat);
    const int teacherId = m_data.teacher().value(QStringLiteral("uid")).toString().toInt();
    const int count = found.value(QStringLiteral("sections")).toInt();
    for (int n = 1; n <= count; ++n) {
        const QDateTime when = start.addDays(qint64(n - 1) * kDaysBetweenSections);
        // The status looks at the day only, so a section today is 1 until the day is over. The
        // plan id is the class id times 100 plus the section: section 7 of class 12341 is 1234107.
        // Generated courses have at most 25 sections, so ids of different classes do not meet.
        result.append(QJsonObject{
            {QStringLiteral("sectionName"), sectionName(n)},
            {QStringLiteral("sectionDesc"), found.value(kCourseName).toString() + QStringLiteral(" · 第%1讲").arg(n)},
            {kStart, when.toString(kDateTimeFormat)},
            // Every fifth section is taught by a colleague.
            {QStringLiteral("teacherId"), n % 5 == 0 ? OtherTeacherId : teacherId},
            {kCourseType, found.value(kCourseType)},
            {kStatus, when.date() < today ? 3 : 1},
            {QStringLiteral("planId"), classId * 100 + n},
        });
    }
    return result;
}

QJsonArray DevCourseCatalog::students(int classId) const
{
    QJsonArray result;
    const int count = studentCount(classId);
    // Seeding with the class id repeats the same students on each call, which paging relies on.
    QRandomGenerator random(static_cast<quint32>(classId));
    for (int i = 0; i < count; ++i) {
        // Between 1 and 299 days ago, never today.
        const QDate signedUp = m_data.today().addDays(-random.bounded(1, 300));
        // The fourth student and every seventh after that has no sex given, and no random number
        // is drawn for it. The phone number ends in class id times 100 plus the index, padded to 8
        // digits: index 5 of class 12341 gives 01234105. With at most 34 students, two classes do
        // not share a number.
        result.append(QJsonObject{
            {QStringLiteral("userName"), pick(kSurnames, random.bounded(12)) + pick(kGivenNames, random.bounded(10))},
            {QStringLiteral("sex"),
             i % 7 == 3 ? QString() : (random.bounded(2) ? QStringLiteral("男") : QStringLiteral("女"))},
            {QStringLiteral("mobile"), QStringLiteral("139%1").arg(classId * 100 + i, 8, 10, QLatin1Char('0'))},
            {QStringLiteral("address"), pick(kPlaces, random.bounded(6))},
            {kStart, QDateTime(signedUp, QTime(10, 30)).toString(kDateTimeFormat)},
        });
    }
    return result;
}
