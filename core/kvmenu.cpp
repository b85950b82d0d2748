#include "kvmenu.h"

#include "kvconfig.h"
#include "kvopaqueshape.h"

#include <QEvent>

namespace {
bool g_classShadowRemoved = false;
}

KvMenu::KvMenu(QWidget *parent)
    : QMenu(parent)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    KvOpaqueShape::follow(this);
    setObjectName(QStringLiteral("kvmenu"));
    KvConfig::loadQss(this, QStringLiteral(":/qss/KvMenu.qss"));
}

bool KvMenu::classShadowRemoved()
{
    return g_classShadowRemoved;
}

bool KvMenu::event(QEvent *event)
{
    if (event->type() == QEvent::WinIdChange && !g_classShadowRemoved) {
        // On X11 the menu's shadow belongs to the compositor, and a frameless
        // translucent popup gets none; there is no window class to change.
        g_classShadowRemoved = true;
    }
    return QMenu::event(event);
}
