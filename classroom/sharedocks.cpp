#include "sharedocks.h"

#include "kvchatdockwidget.h"
#include "kvstudentdockwidget.h"

#include "video/kvsharewindowtopbar.h"

#include <QGuiApplication>
#include <QScreen>

ShareDocks::ShareDocks(KvShareWindowTopBar *bar, QObject *parent)
    : QObject(parent)
{
    connect(bar, &KvShareWindowTopBar::docksPrepareRequested, this, &ShareDocks::prepare);
    connect(bar, &KvShareWindowTopBar::studentDockRequested, this, &ShareDocks::showStudentDock);
    connect(bar, &KvShareWindowTopBar::chatDockRequested, this, &ShareDocks::showChatDock);
    connect(bar, &KvShareWindowTopBar::docksHideRequested, this, &ShareDocks::hideDocks);
}

ShareDocks::~ShareDocks() = default;

void ShareDocks::ensureDocks()
{
    if (!m_studentDock)
        m_studentDock = std::make_unique<KvStudentDockWidget>();
    if (!m_chatDock)
        m_chatDock = std::make_unique<KvChatDockWidget>();
}

void ShareDocks::prepare()
{
    ensureDocks();
    m_studentDock->initStudentList();
    m_chatDock->initDockedChat();
}

void ShareDocks::showStudentDock()
{
    ensureDocks();
    showCentred(m_studentDock.get(), m_chatDock.get());
}

void ShareDocks::showChatDock()
{
    ensureDocks();
    showCentred(m_chatDock.get(), m_studentDock.get());
}

void ShareDocks::hideDocks()
{
    if (m_studentDock)
        m_studentDock->hide();
    if (m_chatDock)
        m_chatDock->hide();
}

void ShareDocks::showCentred(QWidget *dock, QWidget *other)
{
    other->hide();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dock->move(screen->availableGeometry().center() - dock->rect().center());
    dock->show();
    dock->raise();
}
