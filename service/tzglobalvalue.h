#pragma once

#include <QObject>
#include <QTime>

class QWidget;
class TzWebsocketClient;
class TzWebsocketMode;

// The values the live class shares across the service layer and the windows:
// the current lesson, the signed-in user's type, the class clock and the one
// message channel client. GUI thread only.
class TzGlobalValue : public QObject
{
    Q_OBJECT

public:
    // The time the class started; null (invalid) until it does.
    static QTime *GetClassTime();
    static void RestartClassTime();
    // Seconds since the class started, with the fraction; 0 before it did.
    static double GetClassElapsedSeconds();

    // The plan entered, as ClassPlan holds it.
    static int GetPlanId();
    static void SetPlanId(int planId);
    static int GetUserType();
    static void SetUserType(int userType);

    static TzWebsocketClient *GetWebsocketClient();
    static bool HasWebsocketClient();
    // Makes the client current and deletes a previous, different one.
    static void SetWebsocketClient(TzWebsocketClient *client);

    static int GetClassId();
    static void SetClassId(int classId);
    static int GetCourseId();
    static void SetCourseId(int courseId);
    static int GetTeacherId();
    static void SetTeacherId(int teacherId);
    static quint8 GetPlayMode();
    static void SetPlayMode(quint8 playMode);

    static TzWebsocketMode *GetWebsocketMode();

public slots:
    void OnAppAboutToQuit();

private:
    TzGlobalValue() = default;
    static TzGlobalValue *instance();
};

// Re-applies the widget's style sheet after a dynamic property it selects on
// has changed.
void RefreshStyle(QWidget *widget);
