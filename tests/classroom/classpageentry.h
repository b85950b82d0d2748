#pragma once

// The demo lesson of the stand-in server entered on a class page of the
// test's own, as the calendar's lesson card enters it.

#include "calendar/lessonrecord.h"

#include <QString>

class DevServerFixture;
class KvBasicFrame;

namespace ClassPageEntry {

// Today's last lesson of the demo class 301, as the calendar hands it to
// the class page; a record without a plan when the data has none.
LessonRecord todaysLesson(DevServerFixture &server);

// Enters `lesson` on the shown `frame` and waits until the class page is
// ready for the teacher: the page shown, the channel opened once, the
// camera's preview running and the entry's device check told. False when
// it is not within `timeoutMs`, with what was missing in `failure`.
bool enter(KvBasicFrame *frame, DevServerFixture &server, const LessonRecord &lesson, int timeoutMs, QString &failure);

} // namespace ClassPageEntry
