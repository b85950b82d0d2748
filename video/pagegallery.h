#pragma once

#include <QSize>
#include <QWidget>

#include <memory>

class AgoraRenderView;
class FlowLayout;

namespace Ui {
class PageGallery;
}

// The gallery layout of the class video: every tile, the teacher's among
// them, in a wrapping grid of equal tiles sized so that up to six fill the
// page. The page makes, registers and deletes its tiles; which uids get one
// is the main window's choice.
class PageGallery : public QWidget
{
    Q_OBJECT

public:
    explicit PageGallery(QWidget *parent = nullptr);
    ~PageGallery() override;

    // A user who has a tile on this page already gets no second one.
    void addUser(int uid);
    void removeStudent(int uid);
    void removeAllStudents(bool withTeacher);
    void showLocalTeacherView();

    QList<AgoraRenderView *> tiles() const;

    // The size of each of `count` tiles on a page of `page`: after a tile
    // was added, and (`afterRemoval`) after one was taken away, which
    // gives five or more tiles three to a row.
    static QSize tileSize(const QSize &page, int count, bool afterRemoval = false);

public slots:
    void onAdjustViewSize();

private:
    void resizeTiles(bool afterRemoval);

    std::unique_ptr<Ui::PageGallery> ui;
    FlowLayout *m_layout;
};
