#pragma once

#include <QWidget>

class FlowLayout;

// The gallery layout of the class video: every tile in a wrapping grid.
// Stand-in until the live video's layout pages land: it places, registers
// and deletes tiles but does not size them to the page.
class PageGallery : public QWidget
{
    Q_OBJECT

public:
    explicit PageGallery(QWidget *parent = nullptr);

    void addUser(int uid);
    void removeStudent(int uid);
    void removeAllStudents(bool withTeacher);
    void showLocalTeacherView();

public slots:
    void onAdjustViewSize();

private:
    FlowLayout *m_layout;
};
