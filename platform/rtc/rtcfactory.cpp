#include "rtcfactory.h"

#include "localrtcengine.h"

#include <QCoreApplication>

namespace rtc {

namespace {

LocalRtcEngine *s_engine = nullptr;

void releaseEngine()
{
    // Kept, released: callers may still hold the pointer, and every call
    // now answers "not initialised".
    if (s_engine)
        s_engine->release();
}

} // namespace

IRtcEngine *createRtcEngine()
{
    return localRtcEngine();
}

LocalRtcEngine *localRtcEngine()
{
    if (!s_engine && QCoreApplication::instance()) {
        s_engine = new LocalRtcEngine;
        qAddPostRoutine(releaseEngine);
    }
    return s_engine;
}

const char *getVersion(int *build)
{
    if (build)
        *build = 1;
    return "OrbelRtc 1.0.1";
}

} // namespace rtc
