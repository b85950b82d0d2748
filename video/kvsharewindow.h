#pragma once

#include <QString>
#include <QWidget>

// The window picker for sharing another application's window into the
// class. Stand-in until window sharing lands: it keeps what the main window
// tells it and never shows itself.
class KvShareWindow : public QWidget
{
    Q_OBJECT

public:
    explicit KvShareWindow(QWidget *parent = nullptr);

    void loadWindowList(const QString &filter);
    QString classTitle() const { return m_classTitle; }

signals:
    void exitRoom();
    void mianShowMinimized();

public slots:
    void onClassTitleName(const QString &title);
    void onExitClassRoom(bool exit);

private:
    QString m_classTitle;
};
