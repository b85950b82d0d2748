/*
 * Hands out filters from a shared registry and reports an event only after the watched object has
 * handled it.
 */
#include "eventfilter.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// A filter is its object's child and goes with it.
QList<QPointer<EventFilter>> &registry()
{
    static QList<QPointer<EventFilter>> filters;
    return filters;
}

} // namespace

EventFilter::EventFilter(const EventFilterKey &key)
    : QObject(key.object)
    , m_key(key)
{}

EventFilter *EventFilter::Install(QObject *object, QList<QEvent::Type> types)
{
    // Sorting makes the order of the types irrelevant, so {Resize, Move} finds the filter
    // installed for {Move, Resize}.
    std::sort(types.begin(), types.end());
    QList<QPointer<EventFilter>> &filters = registry();
    // Filters that went with their object have become null here and would be dereferenced in the
    // loop below.
    filters.removeAll(nullptr);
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
    // The filter is off during this call, or it would catch the same event again and recurse
    // without end.
    QCoreApplication::sendEvent(watched, event);
    watched->installEventFilter(this);
    emit EventNotify();
    // True stops the ordinary delivery, as the object has already had the event.
    return true;
}
