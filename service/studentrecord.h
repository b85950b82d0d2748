#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// One student of the class roster, keyed by user id.
struct StudentRecord
{
    enum Kind {
        Unknown = -1,
        ClassStudent = 0,
        // A visitor, the signed-in teacher's own record, or a student the teacher removed.
        NotInClass = 1,
    };

    int uid = -1;
    QString groupName;
    int kind = Unknown;
    int goodCount = 0;
    int chatForbidden = 0;
    QString name;
    QString ramarkName;
    QString thumb;
    QString placeholder;
    QString mobile;
    QString groupId;
    bool qrLoginPending = false;
    // The pending QR sign-in requests' "qruuid" values, oldest first.
    QStringList qrLoginIds;

    // The name with the teacher's remark name in parentheses, when the two differ.
    QString displayName() const
    {
        if (ramarkName == name)
            return name;
        return QStringLiteral("%1%2").arg(name, QStringLiteral("(%1)").arg(ramarkName));
    }

    friend bool operator==(const StudentRecord &a, const StudentRecord &b)
    {
        return a.uid == b.uid && a.groupName == b.groupName && a.kind == b.kind && a.goodCount == b.goodCount
            && a.chatForbidden == b.chatForbidden && a.name == b.name && a.ramarkName == b.ramarkName
            && a.thumb == b.thumb && a.placeholder == b.placeholder && a.mobile == b.mobile && a.groupId == b.groupId
            && a.qrLoginPending == b.qrLoginPending && a.qrLoginIds == b.qrLoginIds;
    }
};

Q_DECLARE_METATYPE(StudentRecord)
