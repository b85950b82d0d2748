/*
 * Keeps the speaking students' tiles, the roster's speaking list and the hand-up controls in step
 * as students start and stop speaking. open() adds a tile; stop() takes it away through drop()
 * once the roster no longer lists the student. The speaking list lives in the shared
 * TzWebsocketMode instance, so several paths consult it before they act.
 */
#include "speakingstudents.h"

#include "kvbasicframe.h"
#include "livetilelayouts.h"
#include "sqltreemodel.h"
#include "studentinfolist.h"
#include "studenttreerefresher.h"
#include "studenttreeview.h"

#include "core/videouids.h"
#include "service/tzwebsocketmode.h"
#include "video/studentviewmanager.h"

#include <QCheckBox>
#include <QDebug>
#include <QSignalBlocker>

#include <utility>

SpeakingStudents::SpeakingStudents(LiveTileLayouts *tiles, StudentInfoList *list, StudentTreeRefresher *tree,
                                   std::function<bool()> classStarted, QObject *parent)
    : QObject(parent)
    , m_tiles(tiles)
    , m_list(list)
    , m_tree(tree)
    , m_classStarted(std::move(classStarted))
{}

void SpeakingStudents::open(int uid)
{
    qDebug() << "[KvBasicFrame] onOpenSpeeking uid:" << uid;
    if (uid == VideoUid::Teacher || uid == VideoUid::SharedWindow)
        return;
    m_tiles->addStudent(uid);
    LiveTileLayouts::bindTile(uid);
}

void SpeakingStudents::stop(int uid)
{
    qDebug() << "[KvBasicFrame] OnStopSpeaking uid:" << uid;
    const QList<UidToken> speaking = TzWebsocketMode::instance()->GetSpeakingUids();
    for (const UidToken &key : speaking) {
        // Only the uid is compared, so a student still listed with any token keeps the tile.
        if (key.uid() == uid)
            return;
    }
    if (m_classStarted() && uid != VideoUid::Teacher && uid != VideoUid::SharedWindow)
        drop(uid);
}

void SpeakingStudents::drop(int uid)
{
    m_tiles->removeTile(uid);
    forceStopConnect(uid);
}

void SpeakingStudents::forceStopConnect(int uid)
{
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    const int token = mode->GetSpeakingToken(uid);
    // Without a speaking token there is no device to address, and the roster is left as it is.
    if (token == -1)
        return;
    qDebug() << "[KvBasicFrame] forceStopStudentConnect uid:" << uid;
    // The token was fetched before the speaking entry is removed below, because the signal needs
    // it.
    SqlTreeModel::instance()->SendStudentSignal(uid, token, true);
    mode->RemoveSpeakingUid(uid);
    mode->ResetSpeakingUid(uid);
    m_list->studentTreeView()->viewport()->update();
}

void SpeakingStudents::forceStopSpeakingStatus(int uid, int token)
{
    // Only the signal goes out here; the tile and the speaking list are not touched.
    SqlTreeModel::instance()->SendStudentSignal(uid, token, true);
    refreshList();
}

void SpeakingStudents::forceRemove(int uid)
{
    // Removes the tile alone: no signal is sent and the roster keeps its entry.
    if (StudentViewManager::instance()->findView(uid))
        m_tiles->removeTile(uid);
}

void SpeakingStudents::finishAll()
{
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    // With nobody listed as speaking, neither the tiles nor the student list are touched.
    if (mode->GetSpeakingUids().isEmpty())
        return;
    m_tiles->removeAllStudents();
    mode->resetOtherSpeakingUids();
    mode->ClearSpeakingUids();
    refreshList();
}

void SpeakingStudents::refreshList()
{
    qDebug() << "[KvBasicFrame] --onRefreshStudentList--";
    m_tree->refreshSoon();
}

void SpeakingStudents::forbidHandsUpUntilStart()
{
    // A box not ticked yet tells the class through its own slot as well.
    QCheckBox *forbidHandsUp = m_list->forbidHandsUpCheckBox();
    forbidHandsUp->setEnabled(false);
    forbidHandsUp->setChecked(true);
    // setChecked() emits no change when the box is already ticked, so the slot is called directly
    // to cover that case.
    m_list->onCheckForbidHandsUp(Qt::Checked);
    m_list->setFinishAllEnabled(false);
}

void SpeakingStudents::classStarted()
{
    forbidHandsUpUntilStart();
    // The class opens with hands still forbidden; from here on the box can be unticked.
    m_list->forbidHandsUpCheckBox()->setEnabled(true);
    m_list->setFinishAllEnabled(true);
}

void SpeakingStudents::updateAllowHandsUp(bool allow)
{
    QCheckBox *forbidHandsUp = m_list->forbidHandsUpCheckBox();
    forbidHandsUp->setEnabled(m_classStarted());
    // The tick only mirrors a state received from elsewhere. Unblocked, the box's signal would run
    // its slot as if the teacher had clicked.
    const QSignalBlocker blocker(forbidHandsUp);
    forbidHandsUp->setChecked(!allow);
    m_list->studentTreeView()->setHandsUpForbidden(!allow);
}
