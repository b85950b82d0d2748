#pragma once

#include <QString>
#include <QVariant>
#include <QtPlugin>

#include <functional>

class QObject;
class QUrl;
class QWidget;

// The quick-test window's web page, built by the web plugin so that the
// program pays for the web engine only when a class first needs the window.
class QuickTestWebPage
{
public:
    virtual ~QuickTestWebPage() = default;

    // The web view (a KvWebEngineView), owned by the parent given to create().
    virtual QWidget *view() const = 0;
    virtual void load(const QUrl &url) = 0;
    // Fire and forget.
    virtual void runJavaScript(const QString &script) = 0;
    // Runs the script and hands its result over once the page answered.
    virtual void evaluate(const QString &script, std::function<void(const QVariant &)> result) = 0;
    virtual void setZoomFactor(double factor) = 0;
    // Opens the developer tools of the page: created on first use, else reloaded and shown.
    virtual void showInspector() = 0;
    virtual QWidget *inspector() const = 0;
};

// The web plugin's entry point.
class QuickTestWebFactory
{
public:
    virtual ~QuickTestWebFactory() = default;

    // A page in a web view child of `parent`, with `base` registered on the
    // page's web channel under the name "base". The caller owns the page.
    virtual QuickTestWebPage *create(QWidget *parent, QObject *base) = 0;
};

#define QuickTestWebFactory_iid "org.orbel.OrbelClient.QuickTestWebFactory/1.0"
Q_DECLARE_INTERFACE(QuickTestWebFactory, QuickTestWebFactory_iid)
