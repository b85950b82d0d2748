#pragma once

// What tests of a class page of their own set up: the demo lesson of the
// stand-in server entered as the calendar's lesson card enters it, and
// windows of other programs for the share picker to list.

#include "calendar/lessonrecord.h"
#include "platform/nativewindows.h"

#include <QString>

class DevServerFixture;
class KvBasicFrame;

namespace ClassPageFixture {

// Today's last lesson of the demo class 301, as the calendar hands it to
// the class page; a record without a plan when the data has none.
LessonRecord todaysLesson(DevServerFixture &server);

// Shows `frame`, enters today's lesson of the teacher signed in on `server`
// on it and waits until the class page is ready for the teacher: the page
// shown, the channel opened once, the camera's preview running and the
// entry's device check told. The plan entered; 0 when it is not within
// `timeoutMs`, with what was missing in `failure`.
int enterTodaysLesson(KvBasicFrame *frame, DevServerFixture &server, int timeoutMs, QString &failure);

// The window the tests share, and another beside it.
constexpr quint32 SharedWindow = 0x51;
constexpr quint32 OtherWindow = 0x52;

// A window of another program as the share picker lists it.
platform::TopLevelWindow desktopWindow(quint32 id, const QString &title);

} // namespace ClassPageFixture
