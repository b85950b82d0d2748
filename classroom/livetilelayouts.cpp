/*
 * Keeps the live video tiles on one of two pages, speaker or gallery. m_layoutType names the
 * current page, and adding or removing a tile goes by it, so it has to change together with the
 * page in the stack. During a class, toggle reads the tiles' states, empties the old page and lets
 * restoreTiles rebuild them on the new one. Before a class only the teacher's local view moves.
 */
#include "livetilelayouts.h"

#include "video/agoramanager.h"
#include "video/agorarenderview.h"
#include "video/pagegallery.h"
#include "video/pagespeaker.h"
#include "video/studentviewmanager.h"

#include <QAbstractButton>
#include <QDebug>
#include <QStackedWidget>
#include <QTimer>

LiveTileLayouts::LiveTileLayouts(QStackedWidget *pages, PageSpeaker *speaker, PageGallery *gallery,
                                 QAbstractButton *switchButton, int teacherUid)
    : m_pages(pages)
    , m_speaker(speaker)
    , m_gallery(gallery)
    , m_switchButton(switchButton)
    , m_teacherUid(teacherUid)
{}

void LiveTileLayouts::enterClass()
{
    m_pages->setCurrentWidget(m_speaker);
    m_speaker->setStudentsVisible(false);
    m_layoutType = Speaker;
    m_speaker->addUser(m_teacherUid);
}

// Nothing to do on the speaker layout. From the gallery, the teacher's tile leaves the old page
// before it joins the new one, and its video is bound last, when the move is done.
void LiveTileLayouts::classStarted()
{
    if (m_layoutType != Gallery)
        return;
    m_layoutType = Speaker;
    qDebug() << "[KvBasicFrame] change to speaker mode...";
    m_pages->setCurrentWidget(m_speaker);
    m_switchButton->setText(tr("gallery mode"));
    m_gallery->removeStudent(m_teacherUid);
    m_speaker->setStudentsVisible(true);
    m_speaker->addUser(m_teacherUid);
    bindTile(m_teacherUid);
}

void LiveTileLayouts::toggle(bool classStarted, int speakers)
{
    qDebug().nospace() << "[KvBasicFrame] --galleryClicked--nLayoutType:" << ' ' << m_layoutType
                       << " isClassBegin_webrtc:" << ' ' << classStarted;
    // Read before either page is emptied, because restoreTiles needs the muted and loading states
    // from before the switch.
    const QStringList states = classStarted ? StudentViewManager::instance()->getViewStates() : QStringList();
    if (m_layoutType == Speaker) {
        m_layoutType = Gallery;
        qDebug() << "[KvBasicFrame] change to gallery mode...";
        m_pages->setCurrentWidget(m_gallery);
        m_switchButton->setText(tr("speaker mode"));
        if (!classStarted) {
            m_speaker->removeStudent(m_teacherUid);
            m_gallery->showLocalTeacherView();
        } else {
            m_speaker->removeAllStudents(true);
            restoreTiles(states, [this](int uid) { m_gallery->addUser(uid); });
        }
    } else {
        m_layoutType = Speaker;
        qDebug() << "[KvBasicFrame] galleryClicked change to speaker mode...";
        m_pages->setCurrentWidget(m_speaker);
        m_switchButton->setText(tr("gallery mode"));
        if (!classStarted) {
            m_gallery->removeStudent(m_teacherUid);
            m_speaker->showLocalTeacherView();
        } else {
            m_gallery->removeAllStudents(true);
            m_speaker->setStudentsVisible(speakers > 0);
            restoreTiles(states, [this](int uid) { m_speaker->addUser(uid); });
        }
    }
    // m_layoutType already holds the new layout here, so a switch from speaker to gallery during a
    // class pushes 1.
    if (!classStarted)
        QTimer::singleShot(500, AgoraManager::instance(), &AgoraManager::updateLocalPreview);
    else
        AgoraManager::instance()->pushCameraLayout_webrtc(m_layoutType);
}

void LiveTileLayouts::restoreTiles(const QStringList &states, const std::function<void(int)> &addUser)
{
    for (const QString &state : states) {
        // A state of 12-1-0-0 means uid 12 with muted video, live sound and no loading, so its
        // video ends up unbound. value() gives an empty string for a missing field, which reads as
        // 0: not muted, not loading.
        const QStringList fields = state.split(QLatin1Char('-'));
        const int uid = fields.value(0).toInt();
        const bool videoMuted = fields.value(1).toInt() != 0;
        const bool audioMuted = fields.value(2).toInt() != 0;
        const bool loading = fields.value(3).toInt() != 0;
        qDebug().noquote().nospace() << "[KvBasicFrame] ---galleryClicked userInfo:" << ' ' << state << " uid:" << ' '
                                     << uid << " muteVedio:" << ' ' << videoMuted << " muteAudio:" << ' ' << audioMuted
                                     << " bPaintLoading:" << ' ' << loading;
        addUser(uid);
        // Looked up only after addUser has put the uid on the new page. Without a tile the states
        // are skipped, but the binding below still runs.
        if (AgoraRenderView *tile = StudentViewManager::instance()->findView(uid)) {
            tile->muteMic(audioMuted);
            tile->muteVideo(videoMuted);
            tile->setLoading(loading);
            tile->update();
            tile->repaint();
        }
        if (videoMuted)
            unbindTile(uid);
        else
            bindTile(uid);
    }
    qDebug() << "[KvBasicFrame] galleryClicked----end----";
}

void LiveTileLayouts::bindTile(int uid)
{
    qDebug() << "[KvBasicFrame] --bindAgoraRederView-- uid:" << uid;
    // A failed binding is only logged; the caller does not learn of it.
    if (!AgoraManager::instance()->setupTileVideo(uid, true))
        qCritical() << "bindAgoraRederView is null...";
    qDebug() << "[KvBasicFrame] --bindAgoraRederView-- end";
}

void LiveTileLayouts::unbindTile(int uid)
{
    qDebug() << "[KvBasicFrame] --unBindAgoraRederView-- uid:" << uid;
    AgoraManager::instance()->setupTileVideo(uid, false);
}

void LiveTileLayouts::addStudent(int uid)
{
    // hideSpeakerRow may have folded the row away, so it is shown before the tile joins.
    if (m_layoutType == Speaker) {
        m_speaker->setStudentsVisible(true);
        m_speaker->addUser(uid);
    } else {
        m_gallery->addUser(uid);
    }
}

void LiveTileLayouts::removeTile(int uid)
{
    if (m_layoutType == Speaker)
        m_speaker->removeStudent(uid);
    else
        m_gallery->removeStudent(uid);
}

void LiveTileLayouts::removeAllStudents()
{
    if (m_layoutType == Gallery)
        m_gallery->removeAllStudents(false);
    else
        m_speaker->removeAllStudents(false);
}

void LiveTileLayouts::hideSpeakerRow()
{
    // Does nothing on the gallery. On the way back during a class, toggle sets the row from its
    // speakers count.
    if (m_layoutType == Speaker)
        m_speaker->setStudentsVisible(false);
}
