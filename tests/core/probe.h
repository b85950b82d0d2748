#pragma once

#include <QCoreApplication>
#include <QString>

// The path of the coreprobe program built beside the tests.
inline QString coreProbePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/coreprobe");
}
