/*
 * Finds the plugin library by trying a list of paths in order and hands out the factory it holds.
 * The first factory() call does the search and stores its outcome in one static LoadState; later
 * calls and errorString() read that, so errorString() is empty until a search has failed.
 */
#include "quicktestwebloader.h"

#include "quicktestwebpage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace QuickTestWebLoader {

namespace {

struct LoadState
{
    bool tried = false;
    QuickTestWebFactory *factory = nullptr;
    QString error;
};

LoadState &state()
{
    static LoadState loaded;
    return loaded;
}

QStringList candidates()
{
    const QString name = QStringLiteral("liborbel_quicktestweb.so");
    QStringList paths;
    // A directory named in the environment comes first and so wins over an installed plugin.
    const QString fromEnvironment = qEnvironmentVariable("ORBEL_PLUGIN_DIR");
    if (!fromEnvironment.isEmpty())
        paths << QDir(fromEnvironment).filePath(name);
    paths << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins/") + name);
#ifdef ORBEL_QUICKTEST_PLUGIN_DIR
    paths << QDir(QStringLiteral(ORBEL_QUICKTEST_PLUGIN_DIR)).filePath(name);
#endif
    return paths;
}

} // namespace

QuickTestWebFactory *factory()
{
    LoadState &loaded = state();
    if (loaded.tried)
        return loaded.factory;
    // Set before the search, so that a failure is final too and is logged once.
    loaded.tried = true;
    QStringList errors;
    for (const QString &path : candidates()) {
        if (!QFileInfo::exists(path))
            continue;
        // Destroying the loader does not unload the library, so the returned factory stays valid.
        QPluginLoader loader(path);
        QObject *instance = loader.instance();
        // The cast yields null both for a failed load and for an object without this interface.
        loaded.factory = qobject_cast<QuickTestWebFactory *>(instance);
        if (loaded.factory)
            return loaded.factory;
        errors << path + QStringLiteral(": ") + loader.errorString();
    }
    loaded.error = errors.isEmpty()
        ? QStringLiteral("no web plugin found in %1").arg(candidates().join(QStringLiteral(", ")))
        : errors.join(QStringLiteral("; "));
    qCritical().noquote() << "[QuickTest] the quick-test page cannot be shown:" << loaded.error;
    return nullptr;
}

QString errorString()
{
    return state().error;
}

} // namespace QuickTestWebLoader
