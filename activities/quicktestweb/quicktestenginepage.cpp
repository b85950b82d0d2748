#include "quicktestenginepage.h"

#include "kvwebengineview.h"
#include "kvwebinspector.h"

#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineSettings>

QuickTestEnginePage::QuickTestEnginePage(QWidget *parent, QObject *base)
    : m_parent(parent)
{
    m_view = new KvWebEngineView(parent);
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
    if (!m_inspector)
        m_inspector = new KvWebInspector(m_parent);
    else
        m_inspector->reopen();
}

QWidget *QuickTestEnginePage::inspector() const
{
    return m_inspector;
}
