#include "devserver.h"

#include "devpictures.h"

DevServer::DevServer(QObject *parent)
    : QObject(parent)
    , m_signInApi(m_data)
    , m_courseApi(m_data)
    , m_classroomApi(m_data)
    , m_activityApi(m_data)
    , m_http(m_router)
{
    m_signInApi.registerRoutes(m_router);
    m_courseApi.registerRoutes(m_router);
    m_classroomApi.registerRoutes(m_router);
    m_activityApi.registerRoutes(m_router);
    m_http.addGetRoute(QStringLiteral("/pictures/"), &DevPictures::serve);
    m_http.addGetRoute(DevUpdateHost::prefix(), [this](const DevHttpRequest &request) { return m_updateHost.serve(request); });
}

DevServer::~DevServer()
{
    stop();
}

bool DevServer::start(const Options &options, QString *error)
{
    if (!m_data.load(options.dataFile, error))
        return false;
    m_data.setToday(options.today);
    m_http.setVerbosity(options.verbosity);
    m_signInApi.setLogSmsCodes(options.verbosity >= 1);
    if (!m_http.listen(options.httpPort, error))
        return false;
    m_wsPort = options.wsPort;
    m_data.setBaseUrl(httpBaseUrl());
    return true;
}

void DevServer::stop()
{
    m_http.close();
}

QString DevServer::httpBaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(httpPort());
}
