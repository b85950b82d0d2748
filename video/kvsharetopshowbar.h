#pragma once

#include <QPointer>
#include <QWidget>

namespace Ui {
class KvShareTopShowBar;
}

// The title bar that hangs under the share tool bar: the class title and
// the button that stops the share and brings the main window back.
class KvShareTopShowBar : public QWidget
{
    Q_OBJECT

public:
    explicit KvShareTopShowBar(QWidget *parent = nullptr);
    ~KvShareTopShowBar() override;

    void setTitle(const QString &title);
    void initTitle(const QString &title);
    void setShareHandle(quint32 window) { m_shareHandle = window; }
    quint32 shareHandle() const { return m_shareHandle; }
    QString title() const { return m_title; }
    // Tells the helper to stop capturing `window` and leave the channel.
    static void notifyStopShareWnd(quint32 window);
    // The main window to bring back when the share stops.
    void setMainWindow(QWidget *window) { m_mainWindow = window; }

signals:
    void hideMiniToolBar();

public slots:
    void on_btnStop_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::KvShareTopShowBar *ui;
    quint32 m_shareHandle = 0;
    QString m_title;
    QPointer<QWidget> m_mainWindow;
};
