/*
 * Ties the HTTP API and the message channel to one data set and controls their lifetime. The
 * constructor registers routes and listeners once; start() then loads the data, applies the
 * options and opens both ports. From there on, a plan opened on the channel leads to
 * simulateClass(), which runs at most one simulation per plan until stop().
 */
#include "devserver.h"

#include "devpictures.h"
#include "devsimulatedclass.h"

#include <QTimer>

#include <cstdio>

DevServer::DevServer(QObject *parent)
    : QObject(parent)
    , m_signInApi(m_data)
    , m_courseApi(m_data)
    , m_classroomApi(m_data)
    , m_activityApi(m_data)
    , m_http(m_router)
    , m_channel(m_data)
{
    m_signInApi.registerRoutes(m_router);
    m_courseApi.registerRoutes(m_router);
    m_classroomApi.registerRoutes(m_router);
    m_activityApi.registerRoutes(m_router);
    m_http.addGetRoute(QStringLiteral("/pictures/"), &DevPictures::serve);
    m_http.addGetRoute(DevUpdateHost::prefix(),
                       [this](const DevHttpRequest &request) { return m_updateHost.serve(request); });
    m_classroomApi.setCommandListener([this](const QJsonObject &command) { m_channel.acceptCommand(command); });
    connect(&m_channel, &DevChannelServer::planOpened, this, &DevServer::simulateClass);
}

DevServer::~DevServer()
{
    // The simulations are child objects that use m_channel and m_data. Left to the QObject
    // destructor, they would be deleted after those members are gone.
    stop();
}

bool DevServer::start(const Options &options, QString *error)
{
    if (!m_data.load(options.dataFile, error))
        return false;
    m_data.setToday(options.today);
    if (options.classSize > 0)
        m_data.growClasses(options.classSize);
    m_options = options;
    m_http.setVerbosity(options.verbosity);
    m_signInApi.setLogSmsCodes(options.verbosity >= 1);
    m_channel.setVerbosity(options.verbosity);
    m_channel.setAnnouncePresence(options.announcePresence);
    if (!m_http.listen(options.httpPort, error))
        return false;
    if (!m_channel.listen(options.wsPort, error)) {
        // A failed start leaves no HTTP port open.
        m_http.close();
        return false;
    }
    // Only now is the base URL known, since port 0 is replaced by a real one in listen().
    m_data.setBaseUrl(httpBaseUrl());
    return true;
}

void DevServer::stop()
{
    qDeleteAll(m_simulations);
    m_simulations.clear();
    m_channel.close();
    m_http.close();
}

void DevServer::interrupt(int ms)
{
    // A second call while the network is down does not extend the outage: interrupt(500) followed
    // at once by interrupt(2000) ends after 500 ms.
    if (m_interrupted)
        return;
    m_interrupted = true;
    // Read before close(), because a server that no longer listens reports port 0.
    const quint16 httpPort = m_http.port();
    std::fprintf(stderr, "devserver: network down for %d ms\n", ms);
    m_http.close();
    m_channel.setHandshake(DevChannelServer::Handshake::Refuse);
    m_channel.dropConnections(-1);
    QTimer::singleShot(ms, this, [this, httpPort] {
        QString error;
        if (!m_http.listen(httpPort, &error))
            std::fprintf(stderr, "devserver: HTTP API does not come back: %s\n", qPrintable(error));
        m_channel.setHandshake(DevChannelServer::Handshake::Accept);
        m_interrupted = false;
        std::fprintf(stderr, "devserver: network back\n");
    });
}

void DevServer::simulateClass(int planId)
{
    // A client that opens the same plan again meets the simulation already running, not a second
    // set of students.
    if (!m_options.simulateStudents || m_simulations.contains(planId) || m_data.lessonByPlanId(planId).isEmpty())
        return;
    // Each plan its own sequence, the same in every run with the same seed.
    auto *simulation = new DevSimulatedClass(m_channel, m_data, planId, m_options.simulationSeed ^ quint32(planId),
                                             m_options.simulationTimeScale, this);
    m_simulations.insert(planId, simulation);
    simulation->start();
}

QString DevServer::httpBaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(httpPort());
}
