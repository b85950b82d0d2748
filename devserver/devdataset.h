#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

// The stand-in server's world: accounts, classes with their students,
// courses, the lessons of the weeks around "today", gifts, red packets,
// question templates and the version document. Read from one JSON file a
// person can edit; what the API changes (codes, red packets, question ids)
// lives here too for the life of the server.
class DevDataSet
{
public:
    struct RedPacket
    {
        int id = 0;
        int planId = 0;
        int value = 0;
        QDateTime created;
        bool cancelled = false;
        // One entry a share: its points, who took it (empty while free) and when.
        QVector<int> shares;
        QStringList receivers;
        QVector<QDateTime> receiveTimes;
    };

    DevDataSet();

    // Loads a data file; the built-in demo when `path` is empty.
    bool load(const QString &path, QString *error = nullptr);
    bool loadJson(const QByteArray &json, QString *error = nullptr);

    // The day the lessons are placed around; the current date by default.
    void setToday(const QDate &today);
    QDate today() const { return m_today; }
    // Base of the server's own addresses ("http://127.0.0.1:18080/"), for picture paths.
    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }
    QString absoluteUrl(const QString &path) const;

    const QJsonObject &document() const { return m_document; }
    // Replaces the version document that "version/pc" answers with.
    void setVersionDocument(const QJsonObject &version) { m_document.insert(QStringLiteral("version"), version); }
    QString text(const QString &key) const { return m_document.value(key).toString(); }

    QJsonObject teacher() const;
    QJsonObject accountByName(const QString &nameOrMobile) const;
    QJsonObject classById(int classId) const;
    // Fills every class up to `size` students with generated ones ("学生0007",
    // uid class id x 100000 + number, spread over the class's groups).
    void growClasses(int size);
    QJsonObject courseById(int courseId) const;
    QJsonObject studentByUid(const QString &uid) const;
    QJsonObject visitorByUid(const QString &uid) const;

    // The lessons with their dates, plan ids and every key the calendar reads.
    const QVector<QJsonObject> &lessons() const { return m_lessons; }
    QJsonObject lessonByPlanId(int planId) const;
    // The lesson's state as the course pages show it ("type" and "status");
    // false when no lesson has the plan id.
    bool setLessonState(int planId, int type, const QString &status);
    QDate lessonDate(const QJsonObject &lesson) const;
    // The class's last lesson of the day in the list; empty when it has none.
    QJsonObject lastLessonOf(int classId, const QDate &date) const;

    // Codes of the sign-in: the picture code per device, the SMS code per mobile.
    QString newImageCode(const QString &imei);
    QString imageCode(const QString &imei) const { return m_imageCodes.value(imei); }
    void sendSmsCode(const QString &mobile);
    QString smsCode(const QString &mobile) const { return m_smsCodes.value(mobile); }

    int planPoints(int planId) const;
    RedPacket *addRedPacket(int planId, int value, int number);
    RedPacket *redPacket(int id);
    QVector<const RedPacket *> redPackets(int planId) const;
    // Gives the next free share to `uid`; its points, or 0 when none is left.
    int grabRedPacketShare(int id, const QString &uid);
    // Ends the packet; the points of the shares nobody took go back to the plan.
    void cancelRedPacket(RedPacket &packet);

    int nextQuestionId() { return m_nextQuestionId++; }

private:
    void generateLessons();
    void generateRedPackets();

    QJsonObject m_document;
    QDate m_today;
    QString m_baseUrl = QStringLiteral("http://127.0.0.1:18080/");
    QVector<QJsonObject> m_lessons;
    QHash<QString, QString> m_imageCodes;
    QHash<QString, QString> m_smsCodes;
    QVector<RedPacket> m_redPackets;
    QHash<int, int> m_pointsSpent;
    int m_nextRedPacketId = 12;
    int m_nextQuestionId = 3001;
};
