#pragma once

#include "devactivityapi.h"
#include "devapirouter.h"
#include "devchannelserver.h"
#include "devclassroomapi.h"
#include "devcourseapi.h"
#include "devdataset.h"
#include "devhttpserver.h"
#include "devsigninapi.h"
#include "devupdatehost.h"

#include <QDate>
#include <QMap>
#include <QObject>
#include <QString>

class DevSimulatedClass;

// The stand-in for the school's servers: one data set served by the HTTP API
// side and the message channel side. Classroom commands posted over HTTP
// reach the plan's channel; simulated students, when asked for, join a
// plan's class once a client opens that plan's channel.
class DevServer : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // 0 picks a free loopback port.
        quint16 httpPort = 0;
        // The message channel's port, as the client's "wsPort" names it.
        quint16 wsPort = 0;
        // The data file; the built-in demo when empty.
        QString dataFile;
        // The day the demo lessons are placed around; today when invalid.
        QDate today;
        int verbosity = 0;
        // Students of the plan's class come online and take part once a
        // client opens the plan's channel.
        bool simulateStudents = false;
        quint32 simulationSeed = 1;
        // 1: real time; 0.01: a simulated second takes 10 ms.
        double simulationTimeScale = 1.0;
        // Connections' users come online and go offline on the channel.
        bool announcePresence = false;
        // Every class filled up to this many students (0: as the data has them).
        int classSize = 0;
    };

    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    bool start(const Options &options, QString *error = nullptr);
    void stop();

    quint16 httpPort() const { return m_http.port(); }
    quint16 wsPort() const { return m_channel.port(); }
    // "http://127.0.0.1:<port>/"
    QString httpBaseUrl() const;

    DevDataSet &data() { return m_data; }
    DevHttpServer &http() { return m_http; }
    DevClassroomApi &classroomApi() { return m_classroomApi; }
    DevUpdateHost &updateHost() { return m_updateHost; }
    DevChannelServer &channel() { return m_channel; }
    // The simulated class of the plan, null when none runs.
    DevSimulatedClass *simulatedClass(int planId) const { return m_simulations.value(planId); }

    // The network between the clients and this server goes away for `ms`
    // milliseconds, as when a teacher's connection drops: open connections
    // break, new ones are refused, and nothing answers until it comes back
    // on the same ports. The simulated classes go on meanwhile, so what the
    // students said in between waits in the plans' histories.
    void interrupt(int ms);
    bool isInterrupted() const { return m_interrupted; }

private:
    void simulateClass(int planId);

    DevDataSet m_data;
    DevApiRouter m_router;
    DevSignInApi m_signInApi;
    DevCourseApi m_courseApi;
    DevClassroomApi m_classroomApi;
    DevActivityApi m_activityApi;
    DevHttpServer m_http;
    DevUpdateHost m_updateHost;
    DevChannelServer m_channel;
    Options m_options;
    QMap<int, DevSimulatedClass *> m_simulations;
    bool m_interrupted = false;
};
