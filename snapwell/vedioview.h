#pragma once

#include "platform/rtc/rtcbase.h"

#include <QWidget>

// The helper's local render target and the receiver of the engine's events:
// of those it turns the join, rejoin, leave and user-joined events into
// signals, in the GUI thread. Every event's record goes with the event.
class VedioView : public QWidget
{
    Q_OBJECT

public:
    using uid_t = rtc::uid_t;

    explicit VedioView(QWidget *parent = nullptr);

signals:
    void joinSuccess();
    void userJoined(uid_t uid);
    void leaveChannel();

protected:
    bool event(QEvent *event) override;
};
