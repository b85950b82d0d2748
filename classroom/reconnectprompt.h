#pragma once

#include <QCoreApplication>

#include <memory>

class KvConfirmDialog;
class QWidget;

// The question shown while the class's channel reconnects: it waits until
// the channel is back (then goes with a tip) or until the teacher chooses to
// start the program again.
class ReconnectPrompt
{
    Q_DECLARE_TR_FUNCTIONS(KvBasicFrame)

public:
    // `window` holds the tips.
    explicit ReconnectPrompt(QWidget *window);
    ~ReconnectPrompt();

    // Brings a shown question to the front; false when it is not shown.
    bool raiseIfShown();
    // The channel dropped: a tip now, the question comes later.
    void tellChannelLost();
    // Asks and waits; true when the teacher chose to restart.
    bool ask();
    // The channel is back: a shown question goes, with a tip.
    void channelBack();

private:
    QWidget *m_window;
    std::unique_ptr<KvConfirmDialog> m_dialog;
};
