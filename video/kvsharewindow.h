#pragma once

#include "kvsharewindowitem.h"

#include "platform/nativewindows.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class FlowLayout;
class KvShareWindowTopBar;

namespace Ui {
class KvShareWindow;
}

// The picker in which the teacher chooses what to share: the desktop or one
// application window, each with a thumbnail. Confirming starts the share:
// the helper is told what to capture and where, the picker and the main
// window give way to the share tool bars, and a shared window is checked
// every 2 seconds for still being there.
class KvShareWindow : public QWidget
{
    Q_OBJECT

public:
    explicit KvShareWindow(QWidget *parent = nullptr);
    ~KvShareWindow() override;

    void loadWindowList(const QString &title);

    // The check's callback for each top-level window of the desktop: the
    // window list's rule without its log lines. Always true.
    static bool enumCheckWindowsProc(const platform::TopLevelWindow &window, QList<quint32> *list);

    // Commands to the helper (dropped, with a log line, when none runs).
    void notifyReShareWnd(quint32 window);
    void notifyToJoin(const QString &channelId);
    void notifyLeave();

    QList<KvShareWindowItem *> items() const { return m_items; }
    KvShareWindowItem *chosenItem() const { return m_chosen; }
    KvShareWindowTopBar *toolBar() const;
    QString classTitle() const { return m_classTitle; }
    bool isCheckingSharedWindow() const { return m_checkTimer.isActive(); }
    // The window being shared, 0 for the desktop or none.
    quint32 sharedWindow() const { return m_sharedWindow; }

signals:
    void shareWindow(KvShareWindowItem *item);
    void exitRoom();
    void mianShowMinimized();

public slots:
    void on_Btn_close_clicked();
    void on_Btn_share_clicked();
    void onCheckSharedWnd();
    void onUpdateOfficeWindow();
    void onClassTitleName(const QString &title);
    void onExitClassRoom(bool b_exit);
    void onSendExitRoom();
    void onSendClassBegin();
    void unSelectOtherItems();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void makeToolBar();
    void addItem(KvShareWindowItem *item);
    void stopTimers();
    void bringMainWindowBack();

    Ui::KvShareWindow *ui;
    QList<quint32> m_windowList;
    QList<KvShareWindowItem *> m_items;
    FlowLayout *m_itemLayout = nullptr;
    QPointer<KvShareWindowItem> m_chosen;
    QPointer<KvShareWindowTopBar> m_toolBar;
    QString m_classTitle;
    quint32 m_sharedWindow = 0;
    QTimer m_checkTimer;
    QTimer m_repaintTimer;
};
