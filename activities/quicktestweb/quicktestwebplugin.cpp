#include "quicktestwebplugin.h"

#include "quicktestenginepage.h"

#include <QByteArray>

#include <unistd.h>

namespace {

// The engine's sandbox refuses to run as root; the page is our own.
void allowRootWithoutSandbox()
{
    if (geteuid() != 0)
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--no-sandbox"))
        return;
    flags += flags.isEmpty() ? "--no-sandbox" : " --no-sandbox";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

} // namespace

QuickTestWebPage *QuickTestWebPlugin::create(QWidget *parent, QObject *base)
{
    allowRootWithoutSandbox();
    return new QuickTestEnginePage(parent, base);
}
