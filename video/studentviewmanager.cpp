#include "studentviewmanager.h"

#include "agorarenderview.h"

#include <QDebug>

StudentViewManager *StudentViewManager::instance()
{
    static StudentViewManager *manager = new StudentViewManager;
    return manager;
}

void StudentViewManager::append(AgoraRenderView *view)
{
    if (!view || findView(view->uid()))
        return;
    qDebug() << "[StudentViewManager] append to StudentViewManager uid:" << view->uid();
    m_views.append(view);
}

void StudentViewManager::cleanNullView()
{
    qDebug() << "[StudentViewManager] cleanNullView before clean size:" << m_views.size();
    m_views.removeAll(QPointer<AgoraRenderView>());
    qDebug() << "[StudentViewManager] cleanNullView after clean size:" << m_views.size();
}

AgoraRenderView *StudentViewManager::findView(int uid) const
{
    for (const QPointer<AgoraRenderView> &view : m_views) {
        if (view && view->uid() == uid)
            return view;
    }
    return nullptr;
}

QStringList StudentViewManager::getViewStates() const
{
    QStringList states;
    for (const QPointer<AgoraRenderView> &view : m_views) {
        if (view) {
            states << QStringLiteral("%1-%2-%3-%4")
                          .arg(view->uid())
                          .arg(int(view->isVideoMuted()))
                          .arg(int(view->isAudioMuted()))
                          .arg(int(view->isLoading()));
        }
    }
    return states;
}

QList<int> StudentViewManager::getViewUids() const
{
    QList<int> uids;
    for (const QPointer<AgoraRenderView> &view : m_views) {
        if (view)
            uids << view->uid();
    }
    return uids;
}
