#pragma once

#include "devactivityapi.h"
#include "devapirouter.h"
#include "devclassroomapi.h"
#include "devcourseapi.h"
#include "devdataset.h"
#include "devhttpserver.h"
#include "devsigninapi.h"
#include "devupdatehost.h"

#include <QDate>
#include <QObject>
#include <QString>

// The stand-in for the school's servers: one data set served by the HTTP API
// side. The message channel and the download host join it as further sides
// over the same data set.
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
    };

    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    bool start(const Options &options, QString *error = nullptr);
    void stop();

    quint16 httpPort() const { return m_http.port(); }
    quint16 wsPort() const { return m_wsPort; }
    // "http://127.0.0.1:<port>/"
    QString httpBaseUrl() const;

    DevDataSet &data() { return m_data; }
    DevHttpServer &http() { return m_http; }
    DevClassroomApi &classroomApi() { return m_classroomApi; }
    DevUpdateHost &updateHost() { return m_updateHost; }

private:
    DevDataSet m_data;
    DevApiRouter m_router;
    DevSignInApi m_signInApi;
    DevCourseApi m_courseApi;
    DevClassroomApi m_classroomApi;
    DevActivityApi m_activityApi;
    DevHttpServer m_http;
    DevUpdateHost m_updateHost;
    quint16 m_wsPort = 0;
};
