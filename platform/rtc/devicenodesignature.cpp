#include "devicenodesignature.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace rtc {

QString DeviceNodeSignature::current()
{
    return of(QStringLiteral("/dev"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

QString DeviceNodeSignature::of(const QString &deviceRoot, const QString &runtimeDir)
{
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
    QStringList parts;
    // Sound cards and their PCM devices come and go as nodes of /dev/snd.
    parts << QDir(deviceRoot + QStringLiteral("/snd")).entryList(all, QDir::Name);
    // Cameras as /dev/video* nodes.
    parts << QDir(deviceRoot).entryList({QStringLiteral("video*")}, all, QDir::Name);
    // A sound server that starts or stops changes which sources Qt lists.
    if (!runtimeDir.isEmpty()) {
        for (const QString &socket : {QStringLiteral("pulse/native"), QStringLiteral("pipewire-0")})
            parts << (QFileInfo::exists(runtimeDir + QLatin1Char('/') + socket) ? socket : QString());
    }
    return parts.join(QLatin1Char('\n'));
}

} // namespace rtc
