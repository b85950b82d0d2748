#pragma once

#include "httptransport.h"

// The API calls of the teacher's lessons: the month calendar and the course pages.
class LessonApi
{
public:
    // De-duplication id of the month's lessons: a newer request aborts an older one.
    static constexpr int TeacherTableRequestId = 100;

    explicit LessonApi(HttpTransport &transport)
        : m_transport(transport)
    {}

    void GetTeacherTableListAsync(int year, int month, TzHttpCallback callback);
    void GetMyCourselistAsync(int page, TzHttpCallback callback, int length, int type, int sort,
                              const QString &keywords, int status);
    void GetCourseSectionAsync(int lecturerId, int courseId, int classId, TzHttpCallback callback);
    void GetStudentInfoAsync(int courseId, int page, int classId, TzHttpCallback callback, int length);
    void GetFirstPageBoardAsync(int userId, TzHttpCallback callback);

private:
    HttpTransport &m_transport;
};
