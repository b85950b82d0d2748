#include "pagegallery.h"

#include "agorarenderview.h"
#include "pagespeaker.h"
#include "studentviewmanager.h"

#include "core/flowlayout.h"

#include <QDebug>

PageGallery::PageGallery(QWidget *parent)
    : QWidget(parent)
    , m_layout(new FlowLayout(this, -1, -1, -1))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(5);
}

void PageGallery::addUser(int uid)
{
    qDebug() << "[PageGallery] add user:" << uid;
    if (PageSpeaker::holdsTile(this, uid)) {
        qDebug() << "[PageGallery] uid" << uid << "already has a tile here";
        return;
    }
    m_layout->addWidget(PageSpeaker::createTile(uid));
    onAdjustViewSize();
    qDebug() << "[PageGallery] add user end...";
}

void PageGallery::removeStudent(int uid)
{
    const QList<AgoraRenderView *> tiles = findChildren<AgoraRenderView *>();
    qWarning() << "[PageGallery] removeStudent count:" << tiles.size() << " uid:" << uid;
    for (AgoraRenderView *tile : tiles) {
        if (tile->uid() == uid) {
            delete tile;
            break;
        }
    }
    StudentViewManager::instance()->cleanNullView();
}

void PageGallery::removeAllStudents(bool withTeacher)
{
    const QList<AgoraRenderView *> tiles = findChildren<AgoraRenderView *>();
    qWarning() << "[PageGallery] removeAllStudents count:" << tiles.size();
    for (AgoraRenderView *tile : tiles) {
        if (withTeacher || tile->uid() != StudentViewManager::TeacherUid)
            delete tile;
    }
    StudentViewManager::instance()->cleanNullView();
}

void PageGallery::showLocalTeacherView()
{
    qWarning() << "[PageGallery] showLocalTeacherView";
    if (findChildren<AgoraRenderView *>().isEmpty() && !StudentViewManager::instance()->teacherView())
        addUser(StudentViewManager::TeacherUid);
}

void PageGallery::onAdjustViewSize()
{
    qDebug() << "[PageGallery] onAdjustViewSize";
}
