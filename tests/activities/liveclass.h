#pragma once

#include "devserver/devserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

class DevServerFixture;
class QWidget;

// A message content that is JSON, parsed.
inline QJsonObject parsedContent(const QString &content)
{
    return QJsonDocument::fromJson(content.toUtf8()).object();
}

// Saves a screen grab of `widget` as <output>/activities/<name>.png.
bool saveActivityShot(QWidget *widget, const QString &name);
class TzWebsocketClient;

// A class entered as the classroom window enters it, without the window:
// the class's groups and students from the stand-in server into the roster,
// the plan set, and the message channel open with its simulated students.
class LiveClass
{
public:
    static constexpr int TeacherUid = 10001;

    explicit LiveClass(DevServerFixture &server);
    ~LiveClass();

    // The stand-in server with the class's students playing at twice the
    // speed of life; one seed plays one class.
    static DevServer::Options serverOptions(quint32 seed);
    // Signs the client in, enters the class and waits for `students` of it online.
    bool start(int students);

    // Today's first lesson of class 301 (six students in two groups).
    bool enter();
    void leave();
    bool waitForOnline(int students, int timeoutMs = 20000) const;

    int planId() const { return m_planId; }
    int classId() const { return m_classId; }
    TzWebsocketClient *client() const;

    // The classroom messages the teacher sent to the class, oldest first,
    // of one type; with their content parsed when it is JSON ("content").
    QList<QJsonObject> teacherSignals(int type) const;
    QList<QString> teacherContents(int type) const;
    // A frame straight to the teacher's connection, unseen by the simulated
    // students: from a student, or the teacher's own message coming back.
    void pushStudentSignal(int uid, int type, const QString &content);
    void pushTeacherSignal(int type, const QString &content);

    // The teacher's points for red packets, as the server answers them.
    int planPoints() const;

private:
    void pushSignal(int uid, const QString &token, int type, const QString &content);

    DevServerFixture &m_server;
    int m_planId = 0;
    int m_classId = 0;
};
