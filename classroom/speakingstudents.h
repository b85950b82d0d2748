#pragma once

#include <QObject>

#include <functional>

class LiveTileLayouts;
class StudentInfoList;
class StudentTreeRefresher;

// The students who speak in class: their video tiles, their rows in the
// student tree and the hand-up controls of the student panel, kept in step
// with what the class's channel tells.
class SpeakingStudents : public QObject
{
    Q_OBJECT

public:
    SpeakingStudents(LiveTileLayouts *tiles, StudentInfoList *list, StudentTreeRefresher *tree,
                     std::function<bool()> classStarted, QObject *parent = nullptr);

    // A student's microphone opened: a tile of their own.
    void open(int uid);
    // A student stopped speaking (unless the channel still lists them).
    void stop(int uid);
    // Takes a student off speaking: the tree and the channel are told.
    void forceStopConnect(int uid);
    void forceStopSpeakingStatus(int uid, int token);
    void forceRemove(int uid);
    // Every student stops speaking.
    void finishAll();
    // A student left the media channel or lost their connection.
    void drop(int uid);
    void refreshList();

    // Nobody raises a hand before the class starts.
    void forbidHandsUpUntilStart();
    // The class started: hands may be raised and students finished.
    void classStarted();
    void updateAllowHandsUp(bool allow);

private:
    LiveTileLayouts *m_tiles;
    StudentInfoList *m_list;
    StudentTreeRefresher *m_tree;
    std::function<bool()> m_classStarted;
};
