#pragma once

#include <QWidget>

#include <memory>

class AgoraRenderView;
class QHBoxLayout;

namespace Ui {
class PageSpeaker;
}

// The speaker layout of the class video: the teacher's tile fills the large
// area at the bottom; above it a strip of the speaking students' tiles,
// centred, paged sideways by two buttons once it is full. The page makes,
// registers and deletes its tiles; which uids get one is the main window's
// choice.
class PageSpeaker : public QWidget
{
    Q_OBJECT

public:
    // How far a page button moves the strip.
    static constexpr int PageStep = 160;

    explicit PageSpeaker(QWidget *parent = nullptr);
    ~PageSpeaker() override;

    // A user who has a tile on this page already gets no second one.
    void addUser(int uid);
    void removeStudent(int uid);
    void removeAllStudents(bool withTeacher);
    void showLocalTeacherView();
    void setStudentsVisible(bool visible);

    QList<AgoraRenderView *> studentTiles() const;
    AgoraRenderView *teacherTile() const;

public slots:
    void onAdjustLeftRigthPageBtn();

private slots:
    void on_btnLeftPage_clicked();
    void on_btnRightPage_clicked();

private:
    void setPageButtonsVisible(bool visible);
    // The teacher area's tile, when it holds exactly one, is deleted.
    void removeTeacherTile();

    std::unique_ptr<Ui::PageSpeaker> ui;
    QHBoxLayout *m_stripLayout;
};
