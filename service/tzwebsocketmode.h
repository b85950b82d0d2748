#pragma once

#include "messagerecord.h"
#include "onlinerecord.h"
#include "shownpraiselines.h"
#include "studentgrouprecord.h"
#include "studentrecord.h"
#include "uidtoken.h"
#include "uidtokenlist.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class TzWebsocketClient;

// The classroom messaging model, one for the process. It keeps the class
// roster (every known student), the online table (one record per connected
// student device), the three lists the student panel shows as rows (online,
// offline, visitors), who has a hand up and who may speak, and turns the
// channel's incoming batches into roster changes, chat system lines and one
// Qt signal per classroom event. GUI thread only.
class TzWebsocketMode : public QObject
{
    Q_OBJECT

public:
    static TzWebsocketMode *instance();

    void ConnectWebsocketClient(TzWebsocketClient *client);
    void DisconnectWebsocketClient(TzWebsocketClient *client);

    // Roster load.
    void LoadStudentsData(const QJsonArray &array);
    void LoadStudentGroups(const QJsonArray &array);

    // Reads; all return copies.
    StudentRecord GetStudentRecord(int uid, bool *found = nullptr) const;
    // Without a copy, for readers that look up every row often (item
    // models); null when missing. Valid until the roster next changes.
    const StudentRecord *FindStudentRecord(int uid) const;
    const OnlineRecord *FindOnlineRecord(const UidToken &key) const;
    QList<StudentRecord> GetStudents() const;
    int GetStudentCount() const;
    QList<StudentRecord> GetOfflineStudents() const;
    // One record per student of the online list, in list order.
    QList<StudentRecord> GetOnlineStudents() const;
    // The online records of the online list, in list order.
    QList<OnlineRecord> GetOnlineUidTokens() const;
    OnlineRecord GetOnlineRecord(const UidToken &key, bool *found = nullptr) const;
    bool ContainOnlineRecord(int uid, int token) const;
    bool ContainOnlineRecord(const UidToken &key) const { return m_onlines.contains(key); }
    UidToken GetOnlineUidTokenAt(int row) const;
    UidToken GetTouristUidTokenAt(int row) const;
    int GetOfflineUidAt(int row) const;
    int GetOnlineCount() const { return m_onlineList.size(); }
    int GetOfflineCount() const { return m_offlineList.size(); }
    int GetTouristCount() const { return m_touristList.size(); }
    QList<UidToken> GetUidTokens(int uid) const { return m_tokens.value(uid); }
    QList<StudentGroupRecord> GetStudentGroups() const { return m_groups; }
    QString GetGroupNameById(int groupId) const;
    bool IsGroupOfTypeOne(const QString &groupId) const;
    QList<StudentRecord> GetStudentsByGroup(const QString &groupName, bool all) const;

    // In-place access for the handlers. A missing student or key is logged
    // and answered with a scratch record that belongs to nobody.
    StudentRecord &RefStudentRecord(int uid);
    OnlineRecord &RefOnlineRecord(const UidToken &key);
    bool RemoveOnlineRecord(const UidToken &key);
    void RemoveUidToken(const UidToken &key);

    // The row lists, with the notifications a list model needs.
    void OnlineStudentInsert(const UidToken &key);
    bool OnlineStudentRemove(const UidToken &key);
    void OnlineStudentUpdate(const UidToken &key);
    void OfflineStudentInsert(int uid);
    void OfflineStudentRemove(int uid);
    void OfflineStudentUpdate(int uid);
    void TouristStudentInsert(const UidToken &key);
    bool TouristStudentRemove(const UidToken &key);
    void TouristStudentUpdate(const UidToken &key);

    // Speaking and hands.
    bool isContainsStudentHandUid(int uid, int token) const;
    void ClearSpeakingUids();
    void RemoveSpeakingUid(int uid);
    void ResetSpeakingUid(int uid);
    void ResetAttendanceState(int uid, int token);
    QList<UidToken> GetSpeakingUids() const { return m_speaking; }
    int GetSpeakingToken(int uid) const;
    UidToken GetCurrentSpeaker() const { return m_currentSpeaker; }

    // Whether the teacher's latest praise went to the whole class (set by
    // the student panel's praise commands).
    void SetPraiseAll(bool all) { m_praiseAll = all; }
    bool IsPraiseAll() const { return m_praiseAll; }

    // Adds a system line to the chat; before the first batch of a
    // (re)loaded channel only forced lines are shown.
    bool InserResponseMessage(const QString &text, bool force);
    // The teacher's praise of `uid` went to the channel, and its chat line
    // is shown already: that praise coming back adds no second line.
    void notePraiseLineShown(int uid);

signals:
    void receiveMsg();
    void systemTextMsg(const MessageRecord &msgRec);
    void studentHandsup();
    void exceedMaxSpeakCount(int uid, int token);
    void loadInfo();
    void clearAll();

    void beginInsertOnline(int first, int last);
    void endInsertOnline();
    void beginRemoveOnline(int first, int last);
    void endRemoveOnline();
    void beginMoveOnline(int first, int last, int destination);
    void endMoveOnline();
    void updateOnline(int first, int last);

    void beginInsertOffline(int first, int last);
    void endInsertOffline();
    void beginRemoveOffline(int first, int last);
    void endRemoveOffline();
    void beginMoveOffline(int first, int last, int destination);
    void endMoveOffline();
    void updateOffline(int first, int last);

    void beginInsertTourist(int first, int last);
    void endInsertTourist();
    void beginRemoveTourist(int first, int last);
    void endRemoveTourist();
    void beginMoveTourist(int first, int last, int destination);
    void endMoveTourist();
    void updateTourist(int first, int last);

    void listChanged();
    void openSpeaking(int uid);
    void stopSpeaking(int uid);
    void forceStopSpeakingStatus(int uid, int token);
    void forceStopHandsUpStatus(int uid, int token);
    void forceRemoveFromSpeaking(int uid);
    void openVedio();
    void closeVedio();
    void signalNotalk();
    void signalreply();
    void signalIntoNormal();
    void signalNoticeContent(int uid, const QString &content);
    void studentGroupInfoRefresh();
    void classBegin();
    void classEnd();
    void studentRaceToAnswer(int uid);
    // "exceed", "unsupport", "no_mic", "refuse" with the student;
    // "disconnect", "reconnect", "resend_start" with 0, 0.
    void emitConnectTip(const QString &content, int uid, int token);
    void updateAllowHandsUpStatus(bool allow);

public slots:
    void OnReceiveTextMsg(const QJsonArray &jsonArray);
    void OnReceiveSignalMsg(const QJsonArray &jsonArray);
    void OnReceiveGoodMsg(const QJsonArray &jsonArray);
    void OnFirstReceive();
    void OnWebSocketReload();
    void OnWebSocketReConnected();
    void OnWebSocketDisConnected();
    // The channel's opening answer, after each connect, has been handled.
    void OnOpeningAnswered();
    // A student's QR sign-in request `id` was answered.
    void onLoginResponse(int uid, int token, const QString &id);
    QList<StudentRecord> GetCounselorOffStudents(bool b_onOff) const;
    void setClassBeginFlagManual(bool start);
    bool isClassBegined() const { return m_classBegun; }
    void refreshStopSpeakingState();
    void resetOtherSpeakingUids();
    void resetAllHandsUpUids();

private:
    TzWebsocketMode() = default;

    void dispatchSignal(const QJsonObject &object, const UidToken &key, int code);
    void rowUpdate(const UidToken &key);

    // Presence and class list.
    void OnOnline(int uid, int token, const QJsonObject &object);
    void OnOffline(int uid, int token);
    void OnAddStudent(int uid, const QJsonObject &object);
    void OnDeleteStudent(int uid);
    void requestVisitorInfo(int uid, int token);
    void onVisitorInfo(int uid, int token, const QJsonObject &reply, const QString &errorText);
    bool counselorSees(int uid) const;
    // The device `key` is online, of `deviceType`.
    void recordOnline(const UidToken &key, int deviceType = 0);
    // The class student's device `key` joins the online list, and he leaves
    // the offline list where that list showed him.
    void showClassStudentOnline(const UidToken &key);
    // The row of the visitor `uid`, -1 when he has none.
    int touristRowOf(int uid) const;
    // The visitor's row, where the device `from` shows him, goes on with his device `to`.
    void moveTouristRow(const UidToken &from, const UidToken &to);

    // Per-device state.
    void OnStudentHand(int uid, int token, const QString &content);
    void OnStudentSpeakStateChanged(int uid, int token, const QString &content);
    void OnChatPermission(int uid, const QString &content);
    void OnCallReply(const UidToken &key);
    void OnCallFinished(const UidToken &key);
    void OnStudentRecessFinished(const UidToken &key);
    void OnTestResult(const UidToken &key, const QString &content);
    void OnReportValue(const UidToken &key, const QString &content);
    void OnVedioSwitch(const QString &content);
    void OnQrLoginRequest(int uid, int token, const QString &id);
    void stopSpeakingLine(const UidToken &key);

    // The student's name, empty for one not known; read without copying the record.
    QString studentName(int uid) const;
    // "Student %1 ..." with the student's name in orange.
    bool studentLine(const QString &text, const QString &name);
    int ownToken();

    QHash<int, StudentRecord> m_students;
    QHash<UidToken, OnlineRecord> m_onlines;
    UidTokenList m_onlineList;
    QList<int> m_offlineList;
    UidTokenList m_touristList;
    QHash<int, QList<UidToken>> m_tokens;
    bool m_firstReceived = false;
    QList<UidToken> m_speaking;
    QList<StudentGroupRecord> m_groups;
    bool m_classBegun = false;
    bool m_praiseAll = false;
    UidToken m_currentSpeaker;
    // Visitors online whose user information is still being fetched, with
    // the device type of their online message.
    QHash<UidToken, int> m_pendingVisitors;
    ShownPraiseLines m_shownPraiseLines;
    int m_ownToken = -1;
    bool m_ownTokenKnown = false;
    StudentRecord m_scratchStudent;
    OnlineRecord m_scratchOnline;
};
