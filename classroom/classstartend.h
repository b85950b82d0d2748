#pragma once

#include <QObject>

class ClassActivities;
class ClassSession;
class LiveTileLayouts;
class SpeakingStudents;
class QAbstractButton;
class QWidget;

// Starting and ending the class entered: the server is told, the start and
// exit buttons, the hand-up controls and the tiles follow, and
// nothing ends while the class answers a sheet.
class ClassStartEnd : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        QWidget *window = nullptr; // owns the questions and tips
        QAbstractButton *startButton = nullptr;
        QAbstractButton *exitButton = nullptr;
        QAbstractButton *galleryButton = nullptr;
        ClassSession *session = nullptr;
        ClassActivities *activities = nullptr;
        SpeakingStudents *speaking = nullptr;
        LiveTileLayouts *tiles = nullptr;
    };

    explicit ClassStartEnd(const Parts &parts, QObject *parent = nullptr);

    bool isStarted() const { return m_started; }

    // The start button: balance, devices, then the server opens the class.
    void startClicked();
    // Tells the server the class opens and starts; false when it refused.
    bool openOnServer();
    // The server started the class: the exit button replaces the start button.
    void showStarted();
    void classStarted();
    void classStopped();
    // The exit button: asked, then the class ends and its clock stops.
    void exitClicked();
    // True once the class has ended: asked (with `ask`), told to the server
    // and left.
    bool exit(bool ask);
    // The share bar has left the class.
    void exitRoom();
    // False (with a tip) before the class started.
    bool checkStarted() const;
    // The class page was left before the class started: a start that still
    // waits for the server goes no further.
    void pageLeft();

signals:
    // The class has ended, whichever way.
    void stopped();

private:
    // A start whose page (or window) was left once the server had opened
    // the class: the class closes again.
    void closeUnattended(int planId);
    // The buttons as before the start.
    void showNotStarted();
    void showOpenFailed(const QString &errorText);

    Parts m_parts;
    bool m_started = false;
    // A start of the page shown waits for the server.
    bool m_starting = false;
    // How often the class page was left, to tell a start that its page is gone.
    int m_pagesLeft = 0;
};
