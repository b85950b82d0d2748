#include "classstartend.h"

#include "classactivities.h"
#include "classsession.h"
#include "livetilelayouts.h"
#include "speakingstudents.h"

#include "core/kvanimationtip.h"
#include "core/kvmessagebox.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketmode.h"
#include "video/agoramanager.h"
#include "video/kvprocessmanage.h"

#include <QAbstractButton>
#include <QDebug>
#include <QScopeGuard>

#include <utility>

ClassStartEnd::ClassStartEnd(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{}

void ClassStartEnd::startClicked()
{
    qDebug() << "[KvBasicFrame] --on_btnStartClass_clicked--:" << m_started;
    QAbstractButton *startButton = m_parts.startButton;
    // The requests below wait in local event loops: no second start meanwhile.
    if (!startButton->isEnabled())
        return;
    startButton->setEnabled(false);
    m_starting = true;
    // The teacher may leave the page while a request waits; the start then
    // goes no further, and the buttons are the next page's.
    const int pagesLeft = m_pagesLeft;
    const auto pageWasLeft = [this, pagesLeft] { return m_pagesLeft != pagesLeft; };
    const auto enableAgain = qScopeGuard([this, startButton, pageWasLeft] {
        if (pageWasLeft())
            return;
        m_starting = false;
        startButton->setEnabled(true);
    });

    const bool hasBalance = ClassSession::hasBalance();
    if (pageWasLeft())
        return;
    if (!hasBalance) {
        KvMessageBox::execMessageOkText(m_parts.window, tr("tips"), tr("Insufficient balance, please recharge"),
                                        tr("know"), QMessageBox::Ok);
        return;
    }
    if (!ClassSession::hasAnyDevice()) {
        KvAnimationTip::ShowTip(tr("no device, please check device"), 3000, m_parts.window);
        return;
    }
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    if (m_started) {
        // A class that is started while its start button shows: it is closed again.
        QString errorText;
        if (!ClassSession::close(errorText))
            KvMessageBox::showMessage(m_parts.window, tr("visiting ending_class interface failed"), errorText,
                                      QMessageBox::Ok);
        m_started = false;
        mode->setClassBeginFlagManual(false);
        m_parts.session->stopClock();
        return;
    }

    TzGlobalValue::RestartClassTime();
    // The class of this page: another may be entered before a slow reply.
    const int planId = TzGlobalValue::GetPlanId();
    const auto giveUp = [this, planId](const char *during) {
        qWarning() << "[ClassStartEnd] the class page was left while" << during << "plan" << planId;
        closeUnattended(planId);
    };
    QString errorText;
    const bool opened = ClassSession::open(errorText);
    if (pageWasLeft()) {
        // Also when the wait for the answer was ended by the teacher
        // leaving: the server may have opened the class all the same, and it
        // would stay open with nobody in it.
        giveUp("the class opened,");
        return;
    }
    // Without this return the video channel would be joined, the helper
    // program started and the clock run for a class the server has not
    // opened: the students would never see it, and the next click on the
    // start button would close a class that never began.
    if (!opened) {
        showOpenFailed(errorText);
        return;
    }
    showStarted();
    if (pageWasLeft()) {
        giveUp("the class started,");
        return;
    }
    classStarted();
    if (pageWasLeft()) {
        giveUp("the hands were forbidden,");
        return;
    }
    m_started = true;
    mode->setClassBeginFlagManual(true);
    AgoraManager::instance()->joinClass();
    KvProcessManage::instance()->startWndShareExe();
    m_parts.session->startClock();
}

void ClassStartEnd::pageLeft()
{
    ++m_pagesLeft;
    // A start still waiting for the server belongs to the page left. Without
    // this the next class entered would show that start's buttons, its
    // start button disabled until the old wait ends (up to four attempts of
    // 10 s).
    if (std::exchange(m_starting, false)) {
        showNotStarted();
        m_parts.startButton->setEnabled(true);
    }
}

void ClassStartEnd::closeUnattended(int planId)
{
    // The same lesson may have been entered again since, and started there
    // (or be starting): closed now, the class would end for its students
    // while the teacher's window says it runs.
    if (planId == TzGlobalValue::GetPlanId() && (m_started || m_starting)) {
        qWarning() << "[ClassStartEnd] plan" << planId << "is run by the page shown now: it is not closed";
        return;
    }
    // Nobody is in the class: it does not stay open on the server.
    QString errorText;
    if (!ClassSession::close(planId, errorText))
        qWarning() << "[ClassStartEnd] the class left while it started could not be closed:" << errorText;
    // The server's word that the class began may have come before the page
    // was left; a class started since on the next page keeps its own.
    if (!m_started)
        TzWebsocketMode::instance()->setClassBeginFlagManual(false);
}

void ClassStartEnd::showNotStarted()
{
    m_parts.startButton->show();
    m_parts.exitButton->hide();
    m_parts.galleryButton->setEnabled(false);
}

bool ClassStartEnd::openOnServer()
{
    QString errorText;
    if (!ClassSession::open(errorText)) {
        showOpenFailed(errorText);
        return false;
    }
    showStarted();
    return true;
}

void ClassStartEnd::showOpenFailed(const QString &errorText)
{
    KvMessageBox::showMessage(m_parts.window, tr("error"), tr("Visit class interface failed ") + errorText,
                              QMessageBox::Ok);
}

void ClassStartEnd::showStarted()
{
    const int pagesLeft = m_pagesLeft;
    ClassSession::start();
    // The page may be left while the server is told: the buttons are the next page's.
    if (m_pagesLeft != pagesLeft)
        return;
    m_parts.startButton->hide();
    m_parts.exitButton->show();
}

void ClassStartEnd::classStarted()
{
    qDebug() << "[KvBasicFrame] --OnClassStart--";
    const int pagesLeft = m_pagesLeft;
    m_parts.speaking->classStarted();
    // The hands are forbidden through the server: the page may be left since.
    if (m_pagesLeft != pagesLeft)
        return;
    m_parts.galleryButton->setEnabled(true);
    m_parts.tiles->classStarted();
}

void ClassStartEnd::classStopped()
{
    qDebug() << "[KvBasicFrame] --OnClassStop--";
    m_parts.speaking->forbidHandsUpUntilStart();
    m_parts.galleryButton->setEnabled(false);
    m_parts.startButton->show();
    m_parts.exitButton->hide();
    m_started = false;
    TzWebsocketMode::instance()->setClassBeginFlagManual(false);
    // The clock stops with the class, whichever way it ended. Left to the
    // exit button, a class ended from the share bar came back with its
    // start button and every student gone while its clock still counted.
    m_parts.session->stopClock();
    emit stopped();
}

bool ClassStartEnd::checkStarted() const
{
    if (!m_started) {
        KvMessageBox::execMessage(nullptr, tr("tips"), tr("Please open the answer sheet after class"), QMessageBox::Ok);
        return false;
    }
    return true;
}

void ClassStartEnd::exitClicked()
{
    QAbstractButton *exitButton = m_parts.exitButton;
    if (!exitButton->isEnabled() || !m_parts.activities->canFinishClass())
        return;
    // Disabled while its question and the close request are open. Without
    // it a second click while the close request waits would ask again and
    // end the class inside the first end: the server would get "close" (and
    // "finishAll") twice, and a first request failing late would report
    // "visiting ending_class interface failed" for a class already ended.
    exitButton->setEnabled(false);
    const auto enableAgain = qScopeGuard([exitButton] { exitButton->setEnabled(true); });
    // A class that goes on keeps its clock and its quick test.
    if (!exit(true))
        return;
    m_parts.activities->hideQuickTest();
    m_parts.session->stopClock();
}

bool ClassStartEnd::exit(bool ask)
{
    if (!m_started)
        return false;
    if (ask
        && KvMessageBox::confirmMessage(m_parts.window, tr("tip"), tr("exit class?"),
                                        QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok)
        return false;
    QString errorText;
    if (!ClassSession::close(errorText)) {
        KvMessageBox::showMessage(m_parts.window, tr("visiting ending_class interface failed"), errorText,
                                  QMessageBox::Ok);
        return false;
    }
    ClassSession::finishAllSpeaking();
    // The class may have been stopped from inside these waits (back to
    // sign-in stops it). Stopped again, the server would be told once more
    // to forbid the hands of a class that has ended, on the program's way
    // out.
    if (!m_started)
        return true;
    AgoraManager::instance()->exitClass();
    classStopped();
    return true;
}

void ClassStartEnd::exitRoom()
{
    // The share bar has left the class: the buttons go back first.
    m_parts.startButton->show();
    m_parts.exitButton->hide();
    m_parts.activities->hideQuickTest();
    exit(false);
}
