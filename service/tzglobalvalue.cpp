#include "tzglobalvalue.h"

#include "classplan.h"
#include "tzwebsocketclient.h"
#include "tzwebsocketmode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStyle>
#include <QWidget>

namespace {

struct ClassValues
{
    // When the class started, null before. The live seconds come from a
    // monotonic clock started with it: counted on the time of day, they would
    // jump when the system clock is set or daylight saving time begins or ends
    // (by nearly a day when the time goes back), giving the students a wrong
    // class time.
    QTime classTime;
    QElapsedTimer classClock;
    int userType = 0;
    TzWebsocketClient *client = nullptr;
    int classId = 0;
    int courseId = 0;
    int teacherId = 0;
    quint8 playMode = 0;
};

ClassValues &values()
{
    static ClassValues v;
    return v;
}

} // namespace

TzGlobalValue *TzGlobalValue::instance()
{
    static TzGlobalValue *self = nullptr;
    if (!self) {
        self = new TzGlobalValue;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            connect(app, &QCoreApplication::aboutToQuit, self, &TzGlobalValue::OnAppAboutToQuit);
            // Also when the application object goes without its event loop
            // having ended: post routines run while it still delivers events,
            // and the channel's socket is deleted by an event in its thread.
            qAddPostRoutine([] { self->OnAppAboutToQuit(); });
        }
    }
    return self;
}

QTime *TzGlobalValue::GetClassTime()
{
    return &values().classTime;
}

void TzGlobalValue::RestartClassTime()
{
    values().classTime = QTime::currentTime();
    values().classClock.restart();
}

double TzGlobalValue::GetClassElapsedSeconds()
{
    const QElapsedTimer &clock = values().classClock;
    return clock.isValid() ? clock.elapsed() / 1000.0 : 0.0;
}

int TzGlobalValue::GetPlanId()
{
    return ClassPlan::instance()->id();
}
void TzGlobalValue::SetPlanId(int planId)
{
    ClassPlan::instance()->setId(planId);
}
int TzGlobalValue::GetUserType()
{
    return values().userType;
}
void TzGlobalValue::SetUserType(int userType)
{
    values().userType = userType;
}

TzWebsocketClient *TzGlobalValue::GetWebsocketClient()
{
    return values().client;
}
bool TzGlobalValue::HasWebsocketClient()
{
    return values().client != nullptr;
}

void TzGlobalValue::SetWebsocketClient(TzWebsocketClient *client)
{
    instance();
    TzWebsocketClient *previous = values().client;
    if (client == previous)
        return;
    values().client = client;
    delete previous;
}

int TzGlobalValue::GetClassId()
{
    return values().classId;
}
void TzGlobalValue::SetClassId(int classId)
{
    values().classId = classId;
}
int TzGlobalValue::GetCourseId()
{
    return values().courseId;
}
void TzGlobalValue::SetCourseId(int courseId)
{
    values().courseId = courseId;
}
int TzGlobalValue::GetTeacherId()
{
    return values().teacherId;
}
void TzGlobalValue::SetTeacherId(int teacherId)
{
    values().teacherId = teacherId;
}
quint8 TzGlobalValue::GetPlayMode()
{
    return values().playMode;
}
void TzGlobalValue::SetPlayMode(quint8 playMode)
{
    values().playMode = playMode;
}

TzWebsocketMode *TzGlobalValue::GetWebsocketMode()
{
    return TzWebsocketMode::instance();
}

void TzGlobalValue::OnAppAboutToQuit()
{
    // Forget the client before deleting it, so nothing reaches a half-destroyed one.
    TzWebsocketClient *client = values().client;
    values().client = nullptr;
    delete client;
}

void RefreshStyle(QWidget *widget)
{
    if (!widget)
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}
