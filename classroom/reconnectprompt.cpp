#include "reconnectprompt.h"

#include "core/kvanimationtip.h"
#include "core/kvconfirmdialog.h"

#include <QDebug>

ReconnectPrompt::ReconnectPrompt(QWidget *window)
    : m_window(window)
    , m_dialog(std::make_unique<KvConfirmDialog>(tr("tip"), tr("Network reconnection, please wait."), nullptr, true))
{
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
    KvAnimationTip::ShowTip(tr("websocket error, disconnected!"), 3000, m_window);
}

bool ReconnectPrompt::ask()
{
    return m_dialog->exec() == QDialog::Accepted;
}

void ReconnectPrompt::channelBack()
{
    if (m_dialog->isVisible()) {
        qDebug() << "[KvBasicFrame] reject...";
        m_dialog->reject();
        KvAnimationTip::ShowTip(tr("reconnect successed!"), 2000, m_window);
    }
}
