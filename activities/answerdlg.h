#pragma once

#include "closingnotice.h"
#include "raceentry.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>

#include <functional>

namespace Ui {
class answerdlg;
}

class KvFramelessHelper;
class QTimer;

// The buzzer contest ("抢答"): the class is told to get ready, a countdown
// runs, then the race starts and every student who buzzes is listed in the
// order of arrival with the seconds taken, each with a praise button. The
// phases reach the students as "prepare", "start" and "end".
class answerdlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int CountdownStart = 4;

    explicit answerdlg(QWidget *parent = nullptr);
    ~answerdlg() override;

    // Sends "end" (once), then closes the dialog as `result` says.
    void done(int result) override;

    QList<RaceEntry> arrivals() const { return m_arrivals; }
    bool raceStarted() const { return m_raceClock.isValid(); }
    // Milliseconds since the race started; replaceable for tests.
    void setRaceClock(std::function<qint64()> elapsedMs) { m_elapsedMs = std::move(elapsedMs); }

signals:
    void showTable();
    void emitUpdateTable();

public slots:
    void finishBtn_clicked();
    void timerDone();
    void readyGo();
    void getStudentInfo(int uid);
    void updateTable();
    void btn_good_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum Phase { Prepare = 0, Start = 1, End = 2 };

    void setUpTable();

    Ui::answerdlg *ui;
    QTimer *m_countdownTimer;
    QElapsedTimer m_raceClock;
    std::function<qint64()> m_elapsedMs;
    int m_countdown = CountdownStart;
    QList<RaceEntry> m_arrivals;
    KvFramelessHelper *m_frameless;
    ClosingNotice m_closing;
};
