#include "quicktestenginepage.h"

#include "kvwebengineview.h"
#include "kvwebinspector.h"

#include <QCoreApplication>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace {

// The web engine lets go of its profile when the application goes, and a web
// view still alive then crashes the program on its way out. Whatever still
// holds a view when the program's loop ends (a window that is never deleted),
// the view goes with the loop.
void endWithTheLoop(QWidget *view)
{
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, view, &QObject::deleteLater);
}

} // namespace

QuickTestEnginePage::QuickTestEnginePage(QWidget *parent, QObject *base)
    : m_parent(parent)
{
    m_view = new KvWebEngineView(parent);
    endWithTheLoop(m_view);
    m_view->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    m_channel = new QWebChannel(base);
    m_channel->registerObject(QStringLiteral("base"), base);
    m_view->page()->setWebChannel(m_channel);
}

QuickTestEnginePage::~QuickTestEnginePage()
{
    // The view belongs to the window; a page going first leaves no channel behind.
    if (m_view)
        m_view->page()->setWebChannel(nullptr);
    delete m_channel.data();
}

QWidget *QuickTestEnginePage::view() const
{
    return m_view;
}

void QuickTestEnginePage::load(const QUrl &url)
{
    if (m_view)
        m_view->load(url);
}

void QuickTestEnginePage::runJavaScript(const QString &script)
{
    if (m_view)
        m_view->page()->runJavaScript(script);
}

void QuickTestEnginePage::evaluate(const QString &script, std::function<void(const QVariant &)> result)
{
    if (!m_view)
        return;
    m_view->page()->runJavaScript(script, [result](const QVariant &value) {
        if (result)
            result(value);
    });
}

void QuickTestEnginePage::setZoomFactor(double factor)
{
    if (m_view)
        m_view->setZoomFactor(factor);
}

void QuickTestEnginePage::showInspector()
{
    if (!m_inspector) {
        m_inspector = new KvWebInspector(m_parent);
        endWithTheLoop(m_inspector);
    } else {
        m_inspector->reopen();
    }
}

QWidget *QuickTestEnginePage::inspector() const
{
    return m_inspector;
}
