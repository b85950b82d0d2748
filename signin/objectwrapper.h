#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>

// Lets an asynchronous callback find out whether objects registered under
// names still exist: the callback asks for one by its name and gets null once
// it is gone. The student panel guards its red-packet points request with it;
// the other pages guard their replies with a QPointer to themselves.
class ObjectWrapper : public QObject
{
    Q_OBJECT

public:
    explicit ObjectWrapper(const QMap<QString, QObject *> &objects);

    // The object registered under `name`; null when it was destroyed or was
    // never registered (a name asked for is remembered with a null object).
    QObject *GetObject(const QString &name);

private slots:
    void objectDestoried();

private:
    QMap<QString, QPointer<QObject>> m_objects;
};
