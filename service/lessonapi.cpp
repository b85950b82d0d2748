/*
 * Turns lesson queries into parameter lists and posts them through the shared HttpTransport, which
 * signs, sends and retries them. URL, token and user id are read from the configuration at the
 * moment of the call, so a request goes out as whoever is signed in then. Nothing is kept here
 * between calls: the callback moves into the transport, which hands it the reply later.
 */
#include "lessonapi.h"

#include "tzendpoints.h"
#include "tzglobalvalue.h"

void LessonApi::GetTeacherTableListAsync(int year, int month, TzHttpCallback callback)
{
    // The id lets a newer month request abort the one still pending: paging quickly from March to
    // May leaves May's reply to fill the calendar, not whichever arrives last.
    m_transport.postAsync(GetTeacherTableListUrl(), GetUserDataToken(),
                          {{QStringLiteral("userId"), GetUserDataUid()},
                           {QStringLiteral("year"), year},
                           {QStringLiteral("month"), month}},
                          std::move(callback), TeacherTableRequestId);
}

// Sent without a de-duplication id, so two pages asked for in quick succession both stay pending,
// and the caller must tell their replies apart.
void LessonApi::GetMyCourselistAsync(int page, TzHttpCallback callback, int length, int type, int sort,
                                     const QString &keywords, int status)
{
    m_transport.postAsync(GetMyCourselistUrl(), GetUserDataToken(),
                          {{QStringLiteral("teacherId"), GetUserDataUid()},
                           {QStringLiteral("page"), page},
                           {QStringLiteral("length"), length},
                           {QStringLiteral("type"), type},
                           {QStringLiteral("sort"), sort},
                           {QStringLiteral("keywords"), keywords},
                           {QStringLiteral("status"), status},
                           {QStringLiteral("userType"), TzGlobalValue::GetUserType() + 1}},
                          std::move(callback));
}

// The lecturer travels in "lecturerId", while "teacherId" is a fixed 0 rather than the signed-in
// user.
void LessonApi::GetCourseSectionAsync(int lecturerId, int courseId, int classId, TzHttpCallback callback)
{
    m_transport.postAsync(GetCourseSectionUrl(), GetUserDataToken(),
                          {{QStringLiteral("teacherId"), 0},
                           {QStringLiteral("lecturerId"), lecturerId},
                           {QStringLiteral("classId"), classId},
                           {QStringLiteral("courseId"), courseId}},
                          std::move(callback));
}

// Takes the ids as course, page, class. They are plain ints, so a swapped pair still compiles.
void LessonApi::GetStudentInfoAsync(int courseId, int page, int classId, TzHttpCallback callback, int length)
{
    m_transport.postAsync(GetStudentInfoUrl(), GetUserDataToken(),
                          {{QStringLiteral("teacherId"), 0},
                           {QStringLiteral("page"), page},
                           {QStringLiteral("length"), length},
                           {QStringLiteral("classId"), classId},
                           {QStringLiteral("courseId"), courseId}},
                          std::move(callback));
}

void LessonApi::GetFirstPageBoardAsync(int userId, TzHttpCallback callback)
{
    m_transport.postAsync(GetFirstPageBoardUrl(), GetUserDataToken(), {{QStringLiteral("userId"), userId}},
                          std::move(callback));
}
