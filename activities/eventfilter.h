#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>

// The watched object and the event types a shared filter stands for, the
// types sorted ascending.
struct EventFilterKey
{
    QPointer<QObject> object;
    QList<QEvent::Type> types;
};

// A shared event filter: tells its listeners through EventNotify that the
// watched object has just handled an event of one of the chosen types, so a
// listener sees the object after the move or resize. One filter per object
// and set of types, living as long as the object.
class EventFilter : public QObject
{
    Q_OBJECT

public:
    static EventFilter *Install(QObject *object, QList<QEvent::Type> types);

    bool eventFilter(QObject *watched, QEvent *event) override;

    EventFilterKey key() const { return m_key; }

signals:
    void EventNotify();

private:
    explicit EventFilter(const EventFilterKey &key);

    EventFilterKey m_key;
};
