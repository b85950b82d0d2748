/*
 * Keeps weak pointers to the registered tiles and turns their menu signals into class commands.
 * append() wires a tile once; from then on its signals either lead to a call of the HTTP service
 * or are re-emitted as signals of this object for others to act on. Commands to the whole class
 * report a failure to the teacher, and the per-student ones first need a speaking token. Deleting
 * a tile nulls its entry by itself, and cleanNullView() then removes it.
 */
#include "studentviewmanager.h"

#include "agorarenderview.h"
#include "videotileservices.h"

#include "core/kvanimationtip.h"

#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"

#include <QDebug>

// Created on first use and never deleted, so no destructor runs during static teardown, when the
// QApplication may already be gone.
StudentViewManager *StudentViewManager::instance()
{
    static StudentViewManager *manager = new StudentViewManager;
    return manager;
}

// findView() skips dead entries, so a stale entry of the same uid does not block a new tile. The
// early return comes before the connects, so appending the same tile again does not make one menu
// click run its command twice. Qt drops the connections when the tile is destroyed.
void StudentViewManager::append(AgoraRenderView *view)
{
    if (!view || findView(view->uid()))
        return;
    qDebug() << "[StudentViewManager] append to StudentViewManager uid:" << view->uid();
    m_views.append(view);
    connect(view, &AgoraRenderView::enableAudioAll, this, &StudentViewManager::onEnableAudioAll);
    connect(view, &AgoraRenderView::disableAudioAll, this, &StudentViewManager::onDisableAudioAll);
    connect(view, &AgoraRenderView::finishAll, this, &StudentViewManager::onFinishAll);
    connect(view, &AgoraRenderView::openTeacherCamera, this, &StudentViewManager::onOpenTeacherCamera);
    connect(view, &AgoraRenderView::closeTeacherCamera, this, &StudentViewManager::onCloseTeacherCamera);
    connect(view, &AgoraRenderView::cancelSpeaking, this, &StudentViewManager::cancelSpeaking);
    connect(view, &AgoraRenderView::enableAudioStudent, this, &StudentViewManager::enableAudioStudent);
    connect(view, &AgoraRenderView::disableAudioStudent, this, &StudentViewManager::disableAudioStudent);
}

void StudentViewManager::cleanNullView()
{
    qDebug() << "[StudentViewManager] cleanNullView before clean size:" << m_views.size();
    // A QPointer turns null when its tile is deleted, so comparing with an empty one matches just
    // the dead entries: of three entries with one tile deleted, two stay, in their order.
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

// A live tile of uid 7 with video on, audio muted and not loading gives "7-0-1-0".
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

// An empty errorText counts as success. After a refusal the class is still muted, hence the true,
// which puts the teacher's tile back to offering unmute.
void StudentViewManager::onEnableAudioAll()
{
    QString errorText;
    TzHttpFnc::instance()->SendMessageUnmuteAll(errorText);
    if (!errorText.isEmpty())
        allMutedRefused(true, errorText);
}

void StudentViewManager::onDisableAudioAll()
{
    QString errorText;
    TzHttpFnc::instance()->SendMessageMuteAll(errorText);
    if (!errorText.isEmpty())
        allMutedRefused(false, errorText);
}

// The teacher's tile offers unmuting all once it asked to mute all, and the
// other way round: after a refusal it offers again what the class still needs.
void StudentViewManager::allMutedRefused(bool allMuted, const QString &errorText)
{
    qWarning() << "[StudentViewManager]" << (allMuted ? "unmuting" : "muting") << "all students failed:" << errorText;
    if (AgoraRenderView *teacher = teacherView())
        teacher->setAllStudentsMuted(allMuted);
    tellTeacher(allMuted ? tr("Enable Audio All failed") : tr("Mute Audio All failed"));
}

void StudentViewManager::onFinishAll()
{
    QString errorText;
    TzHttpFnc::instance()->SendMessageFinishAll(errorText);
    // Refused or failed, the students go on speaking: cleared anyway, their
    // tiles would be gone and, with the speaking list empty, none of them
    // could be stopped one by one.
    if (!errorText.isEmpty()) {
        qWarning() << "[StudentViewManager] finishing all speaking failed:" << errorText;
        tellTeacher(tr("Finish all failed"));
        return;
    }
    emit finishAllStudent();
}

void StudentViewManager::tellTeacher(const QString &text)
{
    KvAnimationTip::ShowTip(text, 3000, VideoTileServices::instance()->dialogParent());
}

void StudentViewManager::onOpenTeacherCamera()
{
    emit openTeacherCamera();
}

void StudentViewManager::onCloseTeacherCamera()
{
    emit closeTeacherCamera();
}

// A token of -1 means the student is not speaking, and nothing is sent. Otherwise the request
// leaves as a signal, unlike the audio commands below, which call the HTTP service themselves.
void StudentViewManager::cancelSpeaking(int uid)
{
    const int token = TzWebsocketMode::instance()->GetSpeakingToken(uid);
    if (token != -1)
        emit studentSignalRequested(uid, token, true);
}

void StudentViewManager::enableAudioStudent(int uid)
{
    // The request carries the token along with the uid, so it is fetched anew for each command
    // rather than kept with the tile.
    const int token = TzWebsocketMode::instance()->GetSpeakingToken(uid);
    if (token == -1)
        return;
    QString errorText;
    TzHttpFnc::instance()->SendMessageUnmute(uid, token, errorText);
}

void StudentViewManager::disableAudioStudent(int uid)
{
    const int token = TzWebsocketMode::instance()->GetSpeakingToken(uid);
    if (token == -1)
        return;
    QString errorText;
    TzHttpFnc::instance()->SendMessageMute(uid, token, errorText);
}

void StudentViewManager::onShowUserInfoLayout(int uid)
{
    emit showUserInfoLayout(uid);
}

void StudentViewManager::onHideUserInfoLayout(int uid)
{
    emit hideUserInfoLayout(uid);
}
