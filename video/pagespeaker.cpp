#include "pagespeaker.h"

#include "agorarenderview.h"
#include "studentviewmanager.h"

#include "service/tzendpoints.h"
#include "service/tzwebsocketmode.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QVBoxLayout>

PageSpeaker::PageSpeaker(QWidget *parent)
    : QWidget(parent)
    , m_students(new QWidget(this))
    , m_studentLayout(new QHBoxLayout(m_students))
    , m_teacher(new QWidget(this))
    , m_teacherLayout(new QVBoxLayout(m_teacher))
{
    m_students->setObjectName(QStringLiteral("widgetStudents"));
    m_students->setFixedHeight(200);
    m_teacher->setObjectName(QStringLiteral("widgetTeacher"));
    m_teacher->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_studentLayout->setContentsMargins(0, 0, 0, 0);
    m_studentLayout->setAlignment(Qt::AlignCenter);
    m_teacherLayout->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_students, 0);
    layout->addWidget(m_teacher, 1);
}

AgoraRenderView *PageSpeaker::createTile(int uid)
{
    QString name = uid == StudentViewManager::TeacherUid ? GetUserDataName()
                                                         : TzWebsocketMode::instance()->GetStudentRecord(uid).name;
    if (name.isEmpty())
        name = QStringLiteral("no-user");
    auto *tile = new AgoraRenderView(nullptr, name, uid);
    tile->muteVideo(false);
    tile->muteMic(false);
    StudentViewManager::instance()->append(tile);
    return tile;
}

bool PageSpeaker::holdsTile(const QWidget *page, int uid)
{
    AgoraRenderView *tile = StudentViewManager::instance()->findView(uid);
    return tile && page->isAncestorOf(tile);
}

void PageSpeaker::addUser(int uid)
{
    qDebug() << "[PageSpeaker] add user:" << uid;
    if (PageSpeaker::holdsTile(this, uid)) {
        qDebug() << "[PageSpeaker] uid" << uid << "already has a tile here";
        return;
    }
    AgoraRenderView *tile = createTile(uid);
    if (uid == StudentViewManager::TeacherUid) {
        tile->setBottomInfoVisible(false);
        tile->setMoreButtonVisible(false);
        m_teacherLayout->addWidget(tile);
    } else {
        m_studentLayout->addWidget(tile);
        onAdjustLeftRigthPageBtn();
    }
    qDebug() << "[PageSpeaker] add user end...";
}

void PageSpeaker::removeStudent(int uid)
{
    const QList<AgoraRenderView *> tiles = m_students->findChildren<AgoraRenderView *>();
    qWarning() << "[PageSpeaker] removeStudent count:" << tiles.size() << " uid:" << uid;
    for (AgoraRenderView *tile : tiles) {
        if (tile->uid() == uid) {
            delete tile;
            break;
        }
    }
    if (uid == StudentViewManager::TeacherUid) {
        const QList<AgoraRenderView *> teacher = m_teacher->findChildren<AgoraRenderView *>();
        if (teacher.size() == 1)
            delete teacher.first();
    } else if (m_students->findChildren<AgoraRenderView *>().isEmpty()) {
        m_students->hide();
    }
    StudentViewManager::instance()->cleanNullView();
}

void PageSpeaker::removeAllStudents(bool withTeacher)
{
    m_students->hide();
    if (withTeacher) {
        const QList<AgoraRenderView *> teacher = m_teacher->findChildren<AgoraRenderView *>();
        if (teacher.size() == 1)
            delete teacher.first();
    }
    const QList<AgoraRenderView *> tiles = m_students->findChildren<AgoraRenderView *>();
    qWarning() << "[PageSpeaker] removeAllStudents count:" << tiles.size();
    qDeleteAll(tiles);
    StudentViewManager::instance()->cleanNullView();
}

void PageSpeaker::showLocalTeacherView()
{
    qWarning() << "[PageSpeaker] showLocalTeacherView";
    if (m_teacher->findChildren<AgoraRenderView *>().isEmpty() && !StudentViewManager::instance()->teacherView())
        addUser(StudentViewManager::TeacherUid);
}

void PageSpeaker::setStudentsVisible(bool visible)
{
    m_students->setVisible(visible);
}

void PageSpeaker::onAdjustLeftRigthPageBtn()
{
    qDebug() << "[PageSpeaker] onAdjustLeftRigthPageBtn";
}
