/*
 * Gives callers the quick-test page through an interface free of web engine types, keeping its
 * view, channel and inspector together.
 */
#pragma once

#include "activities/quicktestwebpage.h"

#include <QPointer>

class KvWebEngineView;
class KvWebInspector;
class QWebChannel;

// The quick-test page in a KvWebEngineView, talking to `base` over a web channel.
class QuickTestEnginePage : public QuickTestWebPage
{
public:
    QuickTestEnginePage(QWidget *parent, QObject *base);
    ~QuickTestEnginePage() override;

    QWidget *view() const override;
    void load(const QUrl &url) override;
    void runJavaScript(const QString &script) override;
    // The result arrives later through the callback, which is never called if the view has gone.
    void evaluate(const QString &script, std::function<void(const QVariant &)> result) override;
    void setZoomFactor(double factor) override;
    void showInspector() override;
    QWidget *inspector() const override;

private:
    QPointer<KvWebEngineView> m_view;
    // A child of `base`, so it may be deleted before this object; QPointer then reads null.
    QPointer<QWebChannel> m_channel;
    // Null until the first showInspector().
    QPointer<KvWebInspector> m_inspector;
    QPointer<QWidget> m_parent;
};
