#include "reconnectprompt.h"

#include "core/kvanimationtip.h"
#include "core/kvconfirmdialog.h"

#include <QDebug>

namespace {

constexpr int AskDelayMs = 2000;

} // namespace

ReconnectPrompt::ReconnectPrompt(QWidget *window, std::function<void()> askLater)
    : m_window(window)
    , m_dialog(std::make_unique<KvConfirmDialog>(tr("tip"), tr("Network reconnection, please wait."), nullptr, true))
{
    m_askLater.setSingleShot(true);
    m_askLater.setInterval(AskDelayMs);
    QObject::connect(&m_askLater, &QTimer::timeout, window, std::move(askLater));
}

ReconnectPrompt::~ReconnectPrompt() = default;

bool ReconnectPrompt::raiseIfShown()
{
    if (!m_dialog->isVisible())
        return false;
    m_dialog->activateWindow();
    m_dialog->raise();
    return true;
}

void ReconnectPrompt::tellChannelLost()
{
    // The program is on its way back to sign-in, and takes the channel down
    // itself: without this its drop would put a tip and, 2 s later, the
    // question again over a window that is closing.
    if (m_restartChosen)
        return;
    KvAnimationTip::ShowTip(tr("websocket error, disconnected!"), 3000, m_window);
    if (!m_askLater.isActive())
        m_askLater.start();
}

void ReconnectPrompt::pageLeft()
{
    // Without this the question about a class's channel would come over the
    // course list after the class was left, and its "back to login" would
    // restart the program for a channel nothing uses any more.
    m_askLater.stop();
}

bool ReconnectPrompt::ask()
{
    // Asked once: without this a drop while the class is taken down would
    // ask again from inside the way out, and a second "back to login" would
    // run the way out a second time inside the first.
    if (m_restartChosen)
        return false;
    m_restartChosen = m_dialog->exec() == QDialog::Accepted;
    if (m_restartChosen)
        m_askLater.stop();
    return m_restartChosen;
}

void ReconnectPrompt::channelBack()
{
    // Without this the question would still come after the channel is back,
    // about a channel that works, and "back to login" there would end the
    // class for nothing.
    m_askLater.stop();
    if (m_dialog->isVisible()) {
        qDebug() << "[KvBasicFrame] reject...";
        m_dialog->reject();
        KvAnimationTip::ShowTip(tr("reconnect successed!"), 2000, m_window);
    }
}
