/*
 * Counts down once a second from its own timer, rewrites the button's text on each tick and
 * accepts the dialog at 0.
 */
#include "upgradecountdown.h"

#include <QDialog>
#include <QPushButton>

#include <utility>

UpgradeCountdown::UpgradeCountdown(QDialog *dialog, QPushButton *upgradeButton, std::function<QString(int)> buttonText)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_button(upgradeButton)
    , m_buttonText(std::move(buttonText))
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &UpgradeCountdown::tick);
    // A closed dialog counts no further.
    connect(dialog, &QDialog::finished, &m_timer, &QTimer::stop);
    m_timer.start();
}

void UpgradeCountdown::tick()
{
    // A tick can also come from outside the timer; without this check one after 0 would wrap the
    // unsigned counter to 255.
    if (m_remaining == 0)
        return;
    --m_remaining;
    m_button->setText(m_buttonText(m_remaining));
    if (m_remaining == 0) {
        m_timer.stop();
        m_dialog->accept();
    }
}
