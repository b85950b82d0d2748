#pragma once

#include "service/studentrecord.h"

#include <QAbstractItemModel>
#include <QMap>

class TzWebsocketMode;

// Base of the classroom's item models over the roster of the messaging
// model: read accessors for the roster and the commands the teacher gives
// one student or the whole class. Each command sends one classroom message;
// the class-wide ones also add a system line to the chat.
class SqlBaseModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit SqlBaseModel(QObject *parent = nullptr);

    // Roster reads (they change nothing).
    QMap<int, QString> getUidNameMap() const;
    int getStudentCount() const;
    QString getStudentName(int uid) const;
    StudentRecord getStudentRecord(int uid, int flag = 0) const;
    // "未知分组" when no group of the class has that id.
    QString getGroupNameById(qint64 id) const;

    // Class-wide commands.
    void TestAllMics();
    void CheckAttendanceAll();
    void ThumbUpAll();
    void ThumbUpGroup(const QString &groupName);
    void SetChatNormal();
    void SetChatNotalk();
    void SetChatReply();

    // Commands to one student device.
    void CheckStudentAttendance(int uid, int token, bool withLine);
    void ThumbUpStudent(int uid, int unused = 0, bool praiseAll = false);
    void ForbidStudentChat(int uid, int token);
    void AllowStudentChat(int uid, int token);
    // "agree" to a raised hand, else "asking".
    void AskStudentToSpeak(int uid, int token);
    // Tells a speaking student to stop, and not to rejoin when `noNeedRejoin`.
    void SendStudentSignal(int uid, int token, bool noNeedRejoin);
    void AllowStudentLogin(int uid, int token, const QString &requestId);
    void RefuseStudentLogin(int uid, int token, const QString &requestId);

    // A device token as the channel writes it: five lower-case hex digits.
    static QString tokenText(int token);

signals:
    void resetStudentStatus();
    void agora_noneed_rejoin(bool agora_noneed_rejoin);

protected:
    TzWebsocketMode *roster() const { return m_roster; }

private:
    void systemLine(const QString &text);

    TzWebsocketMode *m_roster;
};
