#pragma once

#include <QWidget>

class AgoraRenderView;
class QHBoxLayout;
class QVBoxLayout;

// The speaker layout of the class video: the teacher's tile in the large
// area, the speaking students' tiles in a strip above it. Stand-in until the
// live video's layout pages land: it places, registers and deletes tiles,
// but the strip does not page and tiles are not fitted to the width.
class PageSpeaker : public QWidget
{
    Q_OBJECT

public:
    explicit PageSpeaker(QWidget *parent = nullptr);

    void addUser(int uid);
    void removeStudent(int uid);
    void removeAllStudents(bool withTeacher);
    void showLocalTeacherView();
    void setStudentsVisible(bool visible);

    // A registered tile for the uid, named as the pages name it: the
    // roster's name ("no-user" when it has none), the teacher's own for 900000.
    static AgoraRenderView *createTile(int uid);
    // A page adds no second tile for a uid it shows already.
    static bool holdsTile(const QWidget *page, int uid);

public slots:
    void onAdjustLeftRigthPageBtn();

private:
    QWidget *m_students;
    QHBoxLayout *m_studentLayout;
    QWidget *m_teacher;
    QVBoxLayout *m_teacherLayout;
};
