#pragma once

#include "irtcengine.h"

namespace rtc {

class LocalRtcEngine;

// The parameter interface of a LocalRtcEngine; deletes itself on release().
class LocalRtcParameters : public IRtcEngineParameter
{
public:
    explicit LocalRtcParameters(LocalRtcEngine *engine);

    int setParameters(const char *json) override;
    int setString(const char *key, const char *value) override;
    int convertPath(const char *path, char *out, std::size_t size) override;
    void release() override;

private:
    LocalRtcEngine *m_engine;
};

} // namespace rtc
