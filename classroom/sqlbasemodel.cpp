/*
 * Answers questions about the class roster and turns the teacher's commands into TzHttpFnc calls.
 * Reads go through m_roster, the shared TzWebsocketMode instance taken at construction. A command
 * for one device carries its uid and its token in the form tokenText() gives it, and commands such
 * as the roll call for everyone loop over the roster's entries. Some commands also change or read
 * roster state before they send, so the order of their steps matters.
 */
#include "sqlbasemodel.h"

#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"

#include <QDebug>

SqlBaseModel::SqlBaseModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_roster(TzWebsocketMode::instance())
{}

QMap<int, QString> SqlBaseModel::getUidNameMap() const
{
    QMap<int, QString> names;
    const QList<StudentRecord> students = m_roster->GetStudents();
    // If a uid occurs twice, the later record's name replaces the earlier one.
    for (const StudentRecord &student : students)
        names.insert(student.uid, student.name);
    return names;
}

int SqlBaseModel::getStudentCount() const
{
    return m_roster->GetStudentCount();
}

QString SqlBaseModel::getStudentName(int uid) const
{
    bool found = false;
    const StudentRecord record = m_roster->GetStudentRecord(uid, &found);
    // An unknown uid gives a null string, whatever the returned record holds.
    return found ? record.name : QString();
}

StudentRecord SqlBaseModel::getStudentRecord(int uid, int) const
{
    return m_roster->GetStudentRecord(uid);
}

QString SqlBaseModel::getGroupNameById(qint64 id) const
{
    const QList<StudentGroupRecord> groups = m_roster->GetStudentGroups();
    for (const StudentGroupRecord &group : groups) {
        bool ok = false;
        const qint64 groupId = group.groupId.toLongLong(&ok, 10);
        // A group id that is not a number converts to 0, so without `ok` it would match a search
        // for id 0.
        if (ok && groupId == id)
            return group.groupName;
    }
    return tr("未知分组");
}

QString SqlBaseModel::tokenText(int token)
{
    // Five digits is the minimum width: 255 becomes "000ff", while 0x123456 keeps its six digits.
    return QString::asprintf("%05x", token);
}

void SqlBaseModel::systemLine(const QString &text)
{
    // The teacher's own action: shown even while the history is replayed.
    m_roster->InserResponseMessage(text, true);
}

void SqlBaseModel::TestAllMics()
{
    const QList<OnlineRecord> onlines = m_roster->GetOnlineUidTokens();
    // With nobody online the command ends here, without a chat line about a test that reached no
    // one.
    if (onlines.isEmpty())
        return;
    systemLine(tr("Teacher test all students mic !"));
    // An entry is a uid with a token, so a student listed with two tokens gets two messages.
    for (const OnlineRecord &online : onlines)
        TzHttpFnc::instance()->SendTestMicSignal(online.uid(), tokenText(online.token()));
}

void SqlBaseModel::CheckAttendanceAll()
{
    const QList<OnlineRecord> onlines = m_roster->GetOnlineUidTokens();
    if (onlines.isEmpty())
        return;
    m_roster->ResetAttendanceState(-1, -1);
    emit resetStudentStatus();
    systemLine(tr("Teacher call all students roll!"));
    // Passing false keeps the chat to the one line above instead of one per student. Each call
    // resets and emits again, so 3 online entries emit resetStudentStatus 4 times in all.
    for (const OnlineRecord &online : onlines)
        CheckStudentAttendance(online.uid(), online.token(), false);
}

void SqlBaseModel::CheckStudentAttendance(int uid, int token, bool withLine)
{
    // The old state is reset before the request goes out; the other way round, a quick answer
    // could be wiped by the reset.
    m_roster->ResetAttendanceState(uid, token);
    emit resetStudentStatus();
    TzHttpFnc::instance()->SendCheckAttendanceSignal(uid, tokenText(token));
    if (withLine) {
        // The chat shows the line as rich text: unescaped, a "<" in the name
        // would start a tag and the rest of the line would not show.
        const QString name = QStringLiteral("<font color='#ff6705'>%1</font>").arg(getStudentName(uid).toHtmlEscaped());
        systemLine(tr("Teacher call the %1 !").arg(name));
    }
}

void SqlBaseModel::ThumbUpAll()
{
    systemLine(tr("Teacher gives all students thumbs up !"));
    const QList<StudentRecord> students = m_roster->GetOnlineStudents();
    for (const StudentRecord &student : students) {
        // Set only when there is a student to praise: with nobody online the chat line appears but
        // the flag keeps its value.
        m_roster->SetPraiseAll(true);
        TzHttpFnc::instance()->SendThumbUpMessage(student.uid);
    }
}

void SqlBaseModel::ThumbUpGroup(const QString &groupName)
{
    systemLine(tr("老师给全组同学点赞"));
    const QList<StudentRecord> students = m_roster->GetStudentsByGroup(groupName, false);
    for (const StudentRecord &student : students)
        TzHttpFnc::instance()->SendThumbUpMessage(student.uid);
}

void SqlBaseModel::ThumbUpStudent(int uid, int, bool praiseAll)
{
    m_roster->SetPraiseAll(praiseAll);
    TzHttpFnc::instance()->SendThumbUpMessage(uid);
}

void SqlBaseModel::ForbidStudentChat(int uid, int token)
{
    TzHttpFnc::instance()->SendDisableSendMsgSignal(uid, tokenText(token));
}

void SqlBaseModel::AllowStudentChat(int uid, int token)
{
    TzHttpFnc::instance()->SendEnableSendMsgSignal(uid, tokenText(token));
}

void SqlBaseModel::AskStudentToSpeak(int uid, int token)
{
    // The hand is looked up at the moment of sending, so one raised or lowered since the menu
    // opened still decides the word.
    const bool handUp = m_roster->RefOnlineRecord(UidToken(uid, token)).handUp != 0;
    TzHttpFnc::instance()->SendSpeakingSignal(uid, tokenText(token),
                                              handUp ? QStringLiteral("agree") : QStringLiteral("asking"));
}

void SqlBaseModel::SendStudentSignal(int uid, int token, bool noNeedRejoin)
{
    // Emitted before the stop message, so directly connected slots already know about rejoining
    // when it goes out.
    emit agora_noneed_rejoin(noNeedRejoin);
    TzHttpFnc::instance()->SendStopSpeakingSignal(uid, tokenText(token));
}

void SqlBaseModel::AllowStudentLogin(int uid, int token, const QString &requestId)
{
    TzHttpFnc::instance()->QRAuthorizeAllowAsync(uid, tokenText(token), requestId);
}

void SqlBaseModel::RefuseStudentLogin(int uid, int token, const QString &requestId)
{
    TzHttpFnc::instance()->QRAuthorizeRefuseAsync(uid, tokenText(token), requestId);
}

void SqlBaseModel::SetChatNormal()
{
    TzHttpFnc::instance()->SendNormalSignal();
}

void SqlBaseModel::SetChatNotalk()
{
    TzHttpFnc::instance()->SendNotalkSignal();
}

void SqlBaseModel::SetChatReply()
{
    TzHttpFnc::instance()->SendReplySignal();
}
