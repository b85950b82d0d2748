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
    // The program is on its way back to sign-in.
    if (m_restartChosen)
        return;
    KvAnimationTip::ShowTip(tr("websocket error, disconnected!"), 3000, m_window);
    if (!m_askLater.isActive())
        m_askLater.start();
}

void ReconnectPrompt::pageLeft()
{
    m_askLater.stop();
}

bool ReconnectPrompt::ask()
{
    if (m_restartChosen)
        return false;
    m_restartChosen = m_dialog->exec() == QDialog::Accepted;
    if (m_restartChosen)
        m_askLater.stop();
    return m_restartChosen;
}

void ReconnectPrompt::channelBack()
{
    m_askLater.stop();
    if (m_dialog->isVisible()) {
        qDebug() << "[KvBasicFrame] reject...";
        m_dialog->reject();
        KvAnimationTip::ShowTip(tr("reconnect successed!"), 2000, m_window);
    }
}
