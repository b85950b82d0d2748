#pragma once

#include "calendar/calendarservices.h"
#include "calendar/lessonrecord.h"

#include <QList>

// The classes the calendar's pages ask the window around them to enter,
// while it lives.
class EnteredClasses
    : public CalendarServices
    , public QList<LessonRecord>
{
public:
    EnteredClasses() { CalendarServices::setInstance(this); }
    ~EnteredClasses() override { CalendarServices::setInstance(nullptr); }
    void enterClass(const LessonRecord &record) override { append(record); }
};
