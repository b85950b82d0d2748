/*
 * Takes the busy name, starts the request and, once answered, frees the name before looking at the
 * owner, so a closed page cannot leave it locked.
 */
#include "coursepagerequest.h"

#include <QDebug>

bool CoursePageRequest::send(QObject *owner, const QString &busyName, const Start &start, Store store, Done done)
{
    if (!TzHttpFnc::LockIfUnlocked(busyName))
        return false;
    QPointer<QObject> alive(owner);
    start([alive, busyName, store = std::move(store), done = std::move(done)](const QJsonObject &reply,
                                                                              const QString &errorText) {
        TzHttpFnc::Unlock(busyName);
        // The store callback may hold the owner as a bare pointer, as CourseSectionData's does, so
        // it must not run once the owner is gone.
        if (!alive)
            return;
        // A cancelled request counts as answered, with what it brought: nothing.
        if (!errorText.isEmpty() && errorText != QLatin1String("Operation canceled")) {
            qWarning().noquote() << "[CoursePageRequest]" << busyName << "failed:" << errorText;
            if (done)
                done(false);
            return;
        }
        // Stored before done runs, so done already reads the new data.
        store(TzHttpFnc::GetResultObject(reply));
        if (done)
            done(true);
    });
    return true;
}
