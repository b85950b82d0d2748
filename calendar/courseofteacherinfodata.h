#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

// The lessons of one day, in display order.
struct DayLessons
{
    QList<QJsonObject> lessons;
    int day = 0;
    int hasLessons = 0; // 1 when the day is flagged as having lessons
    int count = 0;
};

// The signed-in teacher's lessons of one month, as the server last sent them.
// Every request is answered by `dataquestfinished`, failed or not; whichever
// reply comes last is what the holder keeps.
class CourseOfTeacherInfoData : public QObject
{
    Q_OBJECT

public:
    explicit CourseOfTeacherInfoData(QObject *parent = nullptr);

    void SetYear(int year) { m_year = year; }
    void SetMonth(int month) { m_month = month; }
    int GetYear() const { return m_year; }
    int GetMonth() const { return m_month; }

    // Asks the server for the stored month; returns at once.
    void UpdataCourseOfTeacherInfo();

    // 1 after a reply with lessons, 0 after an empty one (and before any).
    int GetStatus() const { return m_status; }
    DayLessons GetDayLessons(int day) const;

    // What a reply to the month's request does to the holder.
    void HandleReply(const QJsonObject &reply, const QString &errorText);

signals:
    void dataquestfinished();

private:
    int m_year = 0;
    int m_month = 0;
    int m_status = 0;
    QJsonObject m_data;
};
