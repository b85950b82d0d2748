/*
 * Builds the menu for one student from a stored snapshot of that student's row and sends the
 * chosen command to the student's device. setState() stores the snapshot and rebuild() picks the
 * entries from it; the slots behind the entries read uid and token from m_state, so setState() has
 * to come first. The commands go out through SqlTreeModel, and only the request to speak passes
 * checks of user type, class start and speaker limit before that.
 */
#include "popmenu.h"

#include "kvbasicframe.h"
#include "sqltreemodel.h"

#include "core/kvanimationtip.h"
#include "core/kvconfig.h"
#include "core/kvmessagebox.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketmode.h"

#include <QDebug>
#include <QMouseEvent>

// The default check is evaluated at each click, not here, and answers false while there is no main
// window.
PopMenu::PopMenu(QWidget *parent)
    : QMenu(parent)
    , m_classStarted([] { return KvBasicFrame::instance() && KvBasicFrame::instance()->isClassStarted(); })
{
    setObjectName(QStringLiteral("kvmenu"));
    KvConfig::loadQss(this, QStringLiteral(":/qss/KvMenu.qss"));
}

void PopMenu::setState(const State &state)
{
    m_state = state;
    // A token of 0 or below counts as no device, so there is nobody to address. Returning with the
    // entries cleared leaves an empty menu.
    if (state.kind != 0 || !state.present || state.token <= 0) {
        // A stale menu would act on the previous student.
        clear();
        return;
    }
    rebuild();
}

void PopMenu::rebuild()
{
    clear();
    // User type 2 gets no speaking entry; AskToSpeak() would do nothing for it but hide the menu.
    if (TzGlobalValue::GetUserType() != 2) {
        if (m_state.speaking)
            addAction(tr("Stop"), this, &PopMenu::StopSpeak);
        else
            addAction(tr("Speak"), this, &PopMenu::AskToSpeak);
    }
    addAction(tr("Like"), this, &PopMenu::ThumbUp);
    addAction(tr("call the roll"), this, &PopMenu::CheckAttendance);
    if (m_state.chatForbidden)
        addAction(tr("Stop", "allow chatting"), this, &PopMenu::EnableSendMsg);
    else
        addAction(tr("Mute"), this, &PopMenu::DisableSendMsg);
}

void PopMenu::CheckAttendance()
{
    SqlTreeModel::instance()->CheckStudentAttendance(m_state.uid, m_state.token, true);
    hide();
}

void PopMenu::AskToSpeak()
{
    const int userType = TzGlobalValue::GetUserType();
    if (userType == 1 || userType == 4) {
        if (!m_classStarted || !m_classStarted()) {
            hide();
            KvMessageBox::showMessageBox(parentWidget(), tr("Error"), tr("Please start class before this operation !"));
            return;
        }
        TzWebsocketMode *roster = TzWebsocketMode::instance();
        const int speaking = roster->GetSpeakingUids().size();
        // With a limit of 4 and 4 students speaking, a raised hand still passes (4 > 4 is false)
        // while an invitation is refused (4 >= 4). With 5 speaking, both are refused.
        const int limit = KvConfig::instance()->GetMaxSpeakCount();
        const bool handUp = roster->RefOnlineRecord(UidToken(m_state.uid, m_state.token)).handUp != 0;
        // A raised hand is answered "agree", which the roster always lists. An
        // invitation ("asking") at the limit would reach the student, whose
        // acceptance the roster then refuses: the student is asked to speak and
        // is never listed as speaking. So at the limit it is refused here.
        if (handUp ? speaking > limit : speaking >= limit) {
            qDebug() << "exceed max connect count!!!";
            hide();
            KvAnimationTip::ShowTip(tr("exceed max speak count!"), 3000, KvBasicFrame::instance());
            return;
        }
        SqlTreeModel::instance()->AskStudentToSpeak(m_state.uid, m_state.token);
    } else if (userType == 3) {
        // User type 3 asks without the class-start and speaker-limit checks.
        SqlTreeModel::instance()->AskStudentToSpeak(m_state.uid, m_state.token);
    }
    hide();
}

void PopMenu::StopSpeak()
{
    SqlTreeModel::instance()->SendStudentSignal(m_state.uid, m_state.token, true);
    hide();
}

void PopMenu::EnableSendMsg()
{
    SqlTreeModel::instance()->AllowStudentChat(m_state.uid, m_state.token);
    hide();
}

void PopMenu::DisableSendMsg()
{
    SqlTreeModel::instance()->ForbidStudentChat(m_state.uid, m_state.token);
    hide();
}

void PopMenu::ThumbUp()
{
    SqlTreeModel::instance()->ThumbUpStudent(m_state.uid, 0, false);
    hide();
}

void PopMenu::showBRCode() {}

void PopMenu::showDocument() {}

void PopMenu::leaveEvent(QEvent *event)
{
    QMenu::leaveEvent(event);
    hide();
}

void PopMenu::mouseMoveEvent(QMouseEvent *event)
{
    QMenu::mouseMoveEvent(event);
    // The pointer may stray 10 pixels past the edge: x = -10 keeps the menu open, x = -11 closes
    // it.
    if (!rect().adjusted(-10, -10, 10, 10).contains(event->pos()))
        hide();
}
