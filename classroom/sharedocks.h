#pragma once

#include <QObject>

#include <memory>

class KvChatDockWidget;
class KvShareWindowTopBar;
class KvStudentDockWidget;

class QWidget;

// The floating student and chat panels offered while a window is shared.
// The share bars ask for them by signal; they are made once with the bars,
// without parent, readied each time a share starts, and shown one at a time
// in the middle of the screen.
class ShareDocks : public QObject
{
    Q_OBJECT

public:
    ShareDocks(KvShareWindowTopBar *bar, QObject *parent);
    ~ShareDocks() override;

    KvStudentDockWidget *studentDock() const { return m_studentDock.get(); }
    KvChatDockWidget *chatDock() const { return m_chatDock.get(); }

    void prepare();
    void showStudentDock();
    void showChatDock();
    void hideDocks();

private:
    static void showCentred(QWidget *dock, QWidget *other);

    std::unique_ptr<KvStudentDockWidget> m_studentDock;
    std::unique_ptr<KvChatDockWidget> m_chatDock;
};
