#include "pagegallery.h"
#include "ui_pagegallery.h"

#include "agorarenderview.h"
#include "studentviewmanager.h"
#include "videotilefactory.h"

#include "core/flowlayout.h"
#include "core/videouids.h"

#include <QDebug>

PageGallery::PageGallery(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::PageGallery>())
{
    ui->setupUi(this);
    m_layout = new FlowLayout(ui->scrollAreaWidgetContents, -1, -1, -1);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(5);
}

PageGallery::~PageGallery() = default;

QList<AgoraRenderView *> PageGallery::tiles() const
{
    return findChildren<AgoraRenderView *>();
}

QSize PageGallery::tileSize(const QSize &page, int count, bool afterRemoval)
{
    const int w = page.width();
    const int h = page.height();
    switch (count) {
    case 0:
        return QSize();
    case 1:
        return QSize(w, h);
    case 2:
        return QSize((w - 18) / 2, h);
    case 3:
    case 4:
        return QSize((w - 18) / 2, (h - 10) / 2);
    case 5:
        return QSize((w - 23) / 3, (h - 10) / 2);
    default:
        return QSize((afterRemoval ? w - 23 : w - 28) / 3, (h - 10) / 2);
    }
}

void PageGallery::resizeTiles(bool afterRemoval)
{
    const QList<AgoraRenderView *> all = tiles();
    const QSize size = tileSize(this->size(), all.size(), afterRemoval);
    if (!size.isValid())
        return;
    for (AgoraRenderView *tile : all)
        tile->setFixedSize(size);
}

void PageGallery::onAdjustViewSize()
{
    resizeTiles(false);
}

void PageGallery::addUser(int uid)
{
    qDebug() << "[PageGallery] add user:" << uid;
    // Without this check a second tile for the uid shows beside the first:
    // the registry keeps only the first, so the second gets no video and its
    // menu does nothing, and removing the student deletes one tile of the
    // two, leaving a dead tile of him in the class.
    if (VideoTileFactory::tileOn(this, uid)) {
        qWarning() << "[PageGallery] uid" << uid << "has a tile here already";
        return;
    }
    AgoraRenderView *tile = VideoTileFactory::create(uid);
    m_layout->addWidget(tile);
    // Asked once the tile is in the page, so that it becomes a native child
    // and not a window of its own.
    qDebug() << "add user winId:" << quintptr(tile->winId());
    onAdjustViewSize();
    qDebug() << "[PageGallery] add user end...";
}

void PageGallery::removeStudent(int uid)
{
    const QList<AgoraRenderView *> all = tiles();
    qWarning().nospace() << "[PageGallery] removeStudent count: " << all.size() << " uid: " << uid;
    for (AgoraRenderView *tile : all) {
        if (tile->uid() == uid) {
            delete tile;
            break;
        }
    }
    resizeTiles(true);
    StudentViewManager::instance()->cleanNullView();
}

void PageGallery::removeAllStudents(bool withTeacher)
{
    const QList<AgoraRenderView *> all = tiles();
    qWarning() << "[PageGallery] removeAllStudents count:" << all.size();
    for (AgoraRenderView *tile : all) {
        if (withTeacher || tile->uid() != VideoUid::Teacher)
            delete tile;
    }
    StudentViewManager::instance()->cleanNullView();
    if (AgoraRenderView *teacher = StudentViewManager::instance()->teacherView())
        teacher->setFixedSize(size());
}

void PageGallery::showLocalTeacherView()
{
    qWarning() << "[PageGallery] showLocalTeacherView";
    if (tiles().isEmpty() && !StudentViewManager::instance()->teacherView())
        addUser(VideoUid::Teacher);
}
