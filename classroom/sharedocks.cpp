/*
 * Owns two floating panels and shows one of them at a time, centred on the primary screen. The
 * share bar drives it by four signals: one readies both panels, two ask for a particular panel,
 * and one hides both. Both show requests go through showCentred(), which hides the other panel
 * first.
 */
#include "sharedocks.h"

#include "kvchatdockwidget.h"
#include "kvstudentdockwidget.h"

#include "video/kvsharewindowtopbar.h"

#include <QGuiApplication>
#include <QScreen>

ShareDocks::ShareDocks(KvShareWindowTopBar *bar, QObject *parent)
    : QObject(parent)
    , m_studentDock(std::make_unique<KvStudentDockWidget>())
    , m_chatDock(std::make_unique<KvChatDockWidget>())
{
    connect(bar, &KvShareWindowTopBar::docksPrepareRequested, this, &ShareDocks::prepare);
    connect(bar, &KvShareWindowTopBar::studentDockRequested, this, &ShareDocks::showStudentDock);
    connect(bar, &KvShareWindowTopBar::chatDockRequested, this, &ShareDocks::showChatDock);
    connect(bar, &KvShareWindowTopBar::docksHideRequested, this, &ShareDocks::hideDocks);
}

// Defined here because unique_ptr needs the complete dock types to delete them, and the header
// only declares them.
ShareDocks::~ShareDocks() = default;

void ShareDocks::prepare()
{
    m_studentDock->initStudentList();
    m_chatDock->initDockedChat();
}

void ShareDocks::showStudentDock()
{
    showCentred(m_studentDock.get(), m_chatDock.get());
}

void ShareDocks::showChatDock()
{
    showCentred(m_chatDock.get(), m_studentDock.get());
}

void ShareDocks::hideDocks()
{
    m_studentDock->hide();
    m_chatDock->hide();
}

void ShareDocks::showCentred(QWidget *dock, QWidget *other)
{
    other->hide();
    // Without a primary screen the dock is still shown, at the position it already had.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize area = screen->geometry().size();
        dock->move((area.width() - dock->width()) / 2, (area.height() - dock->height()) / 2);
    }
    dock->show();
    dock->raise();
}
