#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QDialog;
class QPushButton;

// The countdown of the upgrade dialogs: once a second the upgrade button
// shows the seconds left, in the dialog's own words, and at 0 the dialog is
// accepted, so an unattended client upgrades. A child of the dialog.
class UpgradeCountdown : public QObject
{
    Q_OBJECT

public:
    static constexpr quint8 Seconds = 30;

    // `buttonText` gives the button's text for the seconds left.
    UpgradeCountdown(QDialog *dialog, QPushButton *upgradeButton, std::function<QString(int)> buttonText);

    quint8 remaining() const { return m_remaining; }

public slots:
    void tick();

private:
    QDialog *m_dialog;
    QPushButton *m_button;
    std::function<QString(int)> m_buttonText;
    quint8 m_remaining = Seconds;
    QTimer m_timer;
};
