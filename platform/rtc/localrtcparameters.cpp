/*
 * Passes parameter calls straight to the engine it points at, but answers path conversions itself.
 */
#include "localrtcparameters.h"

#include "localrtcengine.h"
#include "rtctext.h"

#include <QFileInfo>

namespace rtc {

LocalRtcParameters::LocalRtcParameters(LocalRtcEngine *engine)
    : m_engine(engine)
{}

int LocalRtcParameters::setParameters(const char *json)
{
    return m_engine->applyParameters(json);
}

int LocalRtcParameters::setString(const char *key, const char *value)
{
    return m_engine->setStringParameter(key, value);
}

int LocalRtcParameters::convertPath(const char *path, char *out, std::size_t size)
{
    // The upper bound keeps the cast to int below from overflowing.
    if (!path || !*path || !out || size == 0 || size > std::size_t(INT_MAX))
        return -ERR_INVALID_ARGUMENT;
    // A relative path is resolved against the process's working directory, and the file need not
    // exist.
    copyText(QFileInfo(QString::fromUtf8(path)).absoluteFilePath(), out, int(size));
    return ERR_OK;
}

void LocalRtcParameters::release()
{
    delete this;
}

} // namespace rtc
