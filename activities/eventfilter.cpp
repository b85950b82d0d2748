#include "eventfilter.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QList<EventFilter *> &registry()
{
    static QList<EventFilter *> filters;
    return filters;
}

} // namespace

EventFilter::EventFilter(const EventFilterKey &key)
    : m_key(key)
{}

EventFilter *EventFilter::Install(QObject *object, QList<QEvent::Type> types)
{
    std::sort(types.begin(), types.end());
    QList<EventFilter *> &filters = registry();
    // A filter whose object is gone is forgotten: a new object at the same
    // address must get a filter of its own.
    filters.erase(std::remove_if(filters.begin(), filters.end(),
                                 [](EventFilter *filter) {
                                     if (filter->m_key.object)
                                         return false;
                                     filter->deleteLater();
                                     return true;
                                 }),
                  filters.end());
    for (EventFilter *filter : qAsConst(filters)) {
        if (filter->m_key.object == object && filter->m_key.types == types)
            return filter;
    }
    auto *filter = new EventFilter(EventFilterKey{object, types});
    object->installEventFilter(filter);
    filters.append(filter);
    return filter;
}

bool EventFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_key.types.contains(event->type()))
        return QObject::eventFilter(watched, event);
    // Let the object handle the event first, then tell the listeners.
    watched->removeEventFilter(this);
    QCoreApplication::sendEvent(watched, event);
    watched->installEventFilter(this);
    emit EventNotify();
    return true;
}
