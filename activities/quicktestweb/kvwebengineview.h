#pragma once

#include <QWebEngineView>

// The quick-test page's web view: a page that asks for a new window gets
// this view again, and the view always takes its parent's size.
class KvWebEngineView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit KvWebEngineView(QWidget *parent = nullptr);

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;
    void resizeEvent(QResizeEvent *event) override;
};
