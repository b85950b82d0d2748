#include "quicktestwebplugin.h"

#include "quicktestenginepage.h"

#include <QByteArray>

#include <unistd.h>

namespace {

// As root the web engine refuses to start a sandboxed renderer: the quick-test
// page would stay blank and no quick test could be given. Only then the
// renderer runs without its sandbox; every other user keeps it, as the page
// loads students' picture addresses from the network.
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
