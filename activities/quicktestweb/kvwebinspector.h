#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class KvWebInspector;
}
class QWebEngineView;

// The web engine's developer tools for the quick-test page, served on the
// local remote-debugging port 7777, in a window of their own.
class KvWebInspector : public QDialog
{
    Q_OBJECT

public:
    explicit KvWebInspector(QWidget *parent = nullptr);
    ~KvWebInspector() override;

    void reopen();
    QWebEngineView *view() const { return m_view; }

private:
    std::unique_ptr<Ui::KvWebInspector> ui;
    QWebEngineView *m_view;
};
