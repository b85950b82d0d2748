/*
 * Reads the test folders from environment variables, with the system's temporary folder as the
 * last resort for writing.
 */
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>

namespace TestSupport {

QString sandbox()
{
    const QString fromEnvironment = qEnvironmentVariable("ORBEL_TEST_SANDBOX");
    return fromEnvironment.isEmpty() ? QDir::tempPath() : fromEnvironment;
}

QString outputFolder()
{
    QString folder = qEnvironmentVariable("ORBEL_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = sandbox() + QStringLiteral("/output");
    QDir().mkpath(folder);
    return folder;
}

QString programFolder()
{
    // Empty when the variable is not set; there is no fallback here.
    return qEnvironmentVariable("ORBEL_BIN_DIR");
}

} // namespace TestSupport
