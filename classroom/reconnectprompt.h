#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <memory>

class KvConfirmDialog;
class QWidget;

// The question shown while the class's channel reconnects: it comes a
// little after the channel dropped, unless the channel is back or the class
// page is left first, and waits until the channel is back (then goes with a
// tip) or until the teacher chooses to start the program again. Once the
// teacher has chosen that, it is not asked again.
class ReconnectPrompt
{
    Q_DECLARE_TR_FUNCTIONS(KvBasicFrame)

public:
    // `window` holds the tips; `askLater` puts the question once the
    // channel has been gone for a while.
    ReconnectPrompt(QWidget *window, std::function<void()> askLater);
    ~ReconnectPrompt();

    // Brings a shown question to the front; false when it is not shown.
    bool raiseIfShown();
    // The channel dropped: a tip now, the question comes later.
    void tellChannelLost();
    // The class page was left: a question still to come is about nothing.
    void pageLeft();
    // Asks and waits; true when the teacher chose to restart.
    bool ask();
    // The channel is back: a shown question goes, with a tip, and one still
    // to come does not.
    void channelBack();

private:
    QWidget *m_window;
    bool m_restartChosen = false;
    std::unique_ptr<KvConfirmDialog> m_dialog;
    QTimer m_askLater;
};
