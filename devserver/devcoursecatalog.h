#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

class DevDataSet;

// The teacher's course catalogue behind the course pages: the data set's
// own courses followed by a few hundred made up from a fixed seed, so that
// the list has pages to move through. Every course carries its kind, class
// status, student count, start time and classes; sections and students of
// the made-up courses are made up the same way when asked for.
class DevCourseCatalog
{
public:
    // How many courses are made up besides the data set's own.
    static constexpr int GeneratedCourses = 236;
    static constexpr int FirstGeneratedCourseId = 1001;
    // Made-up sections of another teacher carry this id.
    static constexpr int OtherTeacherId = 10099;

    enum Sort { DefaultOrder = 1000, MostStudents = 2000, MostRecent = 3000 };

    explicit DevCourseCatalog(const DevDataSet &data, quint32 seed = 19);

    const QVector<QJsonObject> &courses() const { return m_courses; }
    QJsonObject course(int courseId) const;
    bool isGenerated(int courseId) const { return courseId >= FirstGeneratedCourseId; }

    // The courses of one kind (0 any) and class status (0 any, 1 in progress,
    // 2 not begun, 3 ended) whose name
    // holds `keywords` as typed (no patterns, letter case ignored), in the
    // order of `sort`.
    QVector<QJsonObject> select(int type, int status, const QString &keywords, int sort) const;

    // A course as the course list sends it.
    QJsonObject listEntry(const QJsonObject &course) const;
    // The sections of a made-up course's class, and the students of a made-up class.
    QJsonArray sections(int courseId, int classId) const;
    QJsonArray students(int classId) const;

private:
    void addDataSetCourses();
    void generate(quint32 seed);

    const DevDataSet &m_data;
    QVector<QJsonObject> m_courses;
};
