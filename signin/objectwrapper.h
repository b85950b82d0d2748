#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>

// Lets an asynchronous callback find out whether objects registered under
// names still exist: the callback asks for one by its name and gets null once
// it is gone. A page that only guards its own reply captures a QPointer to
// itself instead, as every page of the client does: nothing to delete, and
// nothing left over when a reply never comes.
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
