#pragma once

#include "redpacketbasedialg.h"

#include <QJsonObject>
#include <QPoint>

class QStackedWidget;
class RedPacketDetailedList;
class RedPacketRecordEmptyPage;
class RedPacketRecordPage;
class RedPacketSendEmptyPage;
class RedPacketSendPage;
class RedPacketStopPage;

// The red-packet game in one modal dialog: the send page (or, without
// points, the send-empty page), the running game, the records of the class's
// packets and the receivers of one packet. The running game's page lies over
// the page stack and is shown in its place while a packet runs.
//
// The opener builds it with the teacher's points, moves it, calls
// redPacketSended() when a packet is already running, and runs exec().
class RedPacketDialog : public RedPacketBaseDialg
{
    Q_OBJECT

public:
    RedPacketDialog(int points, QWidget *parent = nullptr);

    // The teacher's points in the reply to the points request ("point",
    // sent as text); 0 when it holds no number.
    static int pointsOf(const QJsonObject &reply);

    virtual void setPoints(int points);
    // The records page, reloaded.
    void showRecords();
    // The receivers of packet `id`, sent at `dateStr`.
    void openDetail(int id, const QString &dateStr);

signals:
    // For the opener's reopen handler; nothing here raises it.
    void reOpenRedPacket(const QPoint &pos);

public slots:
    void currentPageChanged();
    void back();
    void recordEmpty();
    // A packet runs: the running game's page.
    void redPacketSended();
    void gameFinished();

private:
    void showStopPage();
    void showStackPage(QWidget *page);
    void fitPage();
    static int runningRedPacketId();

    QStackedWidget *m_stack;
    RedPacketSendPage *m_sendPage;
    RedPacketStopPage *m_stopPage;
    RedPacketSendEmptyPage *m_sendEmptyPage;
    RedPacketRecordPage *m_recordPage;
    RedPacketRecordEmptyPage *m_recordEmptyPage;
    RedPacketDetailedList *m_detailedList;
    int points = 0;
    // The form's size: the dialog's own, unless a page needs more.
    QSize m_formSize;
};
