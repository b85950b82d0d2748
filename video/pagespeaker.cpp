/*
 * Places the teacher's tile and the students' tiles in two separate areas of the page and keeps
 * the paging buttons in step with the strip. Adding goes through VideoTileFactory, which also
 * registers the tile; removal deletes the widget first and then has StudentViewManager drop the
 * entry that went null. The page keeps no tile list of its own: studentTiles() and teacherTile()
 * search the widget tree afresh.
 */
#include "pagespeaker.h"
#include "ui_pagespeaker.h"

#include "agorarenderview.h"
#include "studentviewmanager.h"
#include "videotilefactory.h"

#include "core/videouids.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QScrollBar>

PageSpeaker::PageSpeaker(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::PageSpeaker>())
{
    ui->setupUi(this);
    m_stripLayout = new QHBoxLayout(ui->scrollAreaWidgetContents);
    m_stripLayout->setAlignment(Qt::AlignCenter);
    setPageButtonsVisible(false);
}

// Defaulted here because the header only forward-declares Ui::PageSpeaker, and the unique_ptr
// needs the complete type to delete it.
PageSpeaker::~PageSpeaker() = default;

QList<AgoraRenderView *> PageSpeaker::studentTiles() const
{
    return ui->widgetStudents->findChildren<AgoraRenderView *>();
}

// Null for an empty area and also for one holding two or more tiles, so removeTeacherTile() then
// deletes nothing.
AgoraRenderView *PageSpeaker::teacherTile() const
{
    const QList<AgoraRenderView *> tiles = ui->widgetTeacher->findChildren<AgoraRenderView *>();
    return tiles.size() == 1 ? tiles.first() : nullptr;
}

void PageSpeaker::addUser(int uid)
{
    qDebug() << "[PageSpeaker] add user:" << uid;
    // Without this check a second tile for the uid shows beside the first:
    // the registry keeps only the first, so the second gets no video and its
    // menu does nothing, and removing the student deletes one tile of the
    // two, leaving a dead tile of him in the class.
    if (VideoTileFactory::tileOn(this, uid)) {
        qWarning() << "[PageSpeaker] uid" << uid << "has a tile here already";
        return;
    }
    AgoraRenderView *tile = VideoTileFactory::create(uid);
    if (uid == VideoUid::Teacher) {
        tile->setBottomInfoVisible(false);
        tile->setMoreButtonVisible(false);
        ui->teacherLayout->addWidget(tile);
    } else {
        m_stripLayout->addWidget(tile, 0);
        onAdjustLeftRigthPageBtn();
    }
    qDebug() << "[PageSpeaker] add user end...";
}

void PageSpeaker::removeStudent(int uid)
{
    const QList<AgoraRenderView *> tiles = studentTiles();
    qWarning().nospace() << "[PageSpeaker] removeStudent count: " << tiles.size() << " uid: " << uid;
    for (AgoraRenderView *tile : tiles) {
        if (tile->uid() == uid) {
            delete tile;
            break;
        }
    }
    if (uid == VideoUid::Teacher) {
        removeTeacherTile();
    } else {
        onAdjustLeftRigthPageBtn();
        if (studentTiles().isEmpty())
            ui->widgetStudents->hide();
    }
    StudentViewManager::instance()->cleanNullView();
}

void PageSpeaker::removeAllStudents(bool withTeacher)
{
    ui->widgetStudents->hide();
    if (withTeacher)
        removeTeacherTile();
    const QList<AgoraRenderView *> tiles = studentTiles();
    qWarning() << "[PageSpeaker] removeAllStudents count:" << tiles.size();
    qDeleteAll(tiles);
    StudentViewManager::instance()->cleanNullView();
    setPageButtonsVisible(false);
}

void PageSpeaker::removeTeacherTile()
{
    delete teacherTile();
}

void PageSpeaker::showLocalTeacherView()
{
    qWarning() << "[PageSpeaker] showLocalTeacherView";
    // The registry spans both layout pages, so a teacher tile living on the other page also
    // prevents a new one here.
    if (ui->widgetTeacher->findChildren<AgoraRenderView *>().isEmpty()
        && !StudentViewManager::instance()->teacherView())
        addUser(VideoUid::Teacher);
}

void PageSpeaker::setStudentsVisible(bool visible)
{
    ui->widgetStudents->setVisible(visible);
}

// Sums the tile widths without the layout's spacing, and reaching the strip's width is enough:
// four tiles of 200 in a strip of 800 show the buttons, three hide them.
void PageSpeaker::onAdjustLeftRigthPageBtn()
{
    int total = 0;
    for (const AgoraRenderView *tile : studentTiles())
        total += tile->width();
    setPageButtonsVisible(total >= ui->widgetStudents->width());
}

void PageSpeaker::setPageButtonsVisible(bool visible)
{
    ui->btnLeftPage->setVisible(visible);
    ui->btnRightPage->setVisible(visible);
}

// setupUi() connects this slot by its name, so renaming it cuts the click off without a compile
// error. The scroll bar clamps the value: from 100, a step of 160 to the left stops at 0.
void PageSpeaker::on_btnLeftPage_clicked()
{
    QScrollBar *bar = ui->scrollArea->horizontalScrollBar();
    bar->setValue(bar->value() - PageStep);
}

void PageSpeaker::on_btnRightPage_clicked()
{
    QScrollBar *bar = ui->scrollArea->horizontalScrollBar();
    bar->setValue(bar->value() + PageStep);
}
