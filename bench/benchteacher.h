#pragma once

#include "core/kvconfig.h"
#include "service/tzglobalvalue.h"

#include <QString>
#include <QTemporaryDir>

// The signed-in teacher of plan 7001 that the channel benchmarks play: their
// config.ini in a folder of their own (unless the test sandbox gave one), and
// an HTTP side where nobody answers, since the roster asks for the teacher's
// own record.
namespace BenchTeacher {

inline const QString Token = QStringLiteral("7a3f9c21e8d64b0f9a12c3d4e5f60718");

inline void signIn(const QTemporaryDir &configDir)
{
    if (qEnvironmentVariableIsEmpty("ORBEL_CONFIG_DIR"))
        KvConfig::setConfigDirectory(configDir.path());
    KvConfig::setString("UserData", "uid", "10001");
    KvConfig::setString("UserData", "token", Token);
    KvConfig::setString("HttpUrl", "http", "http://127.0.0.1:1/");
    TzGlobalValue::SetPlanId(7001);
    TzGlobalValue::SetUserType(4);
}

} // namespace BenchTeacher
