#pragma once

#include "core/videouids.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class AgoraRenderView;

// The process-wide list of the live video tiles of both layout pages, keyed
// by uid, in the order they were registered. The pages own the tiles; an
// entry whose tile is gone is skipped by every lookup and dropped by
// cleanNullView(). The tiles' menu commands become class commands here.
// GUI thread only; never destroyed.
class StudentViewManager : public QObject
{
    Q_OBJECT

public:
    static StudentViewManager *instance();

    // A second live tile of a registered uid is neither registered nor wired.
    void append(AgoraRenderView *view);
    void cleanNullView();
    AgoraRenderView *findView(int uid) const;
    AgoraRenderView *teacherView() const { return findView(VideoUid::Teacher); }
    // "uid-videoMuted-audioMuted-loading" per live tile, flags 0 or 1.
    QStringList getViewStates() const;
    QList<int> getViewUids() const;
    // Entries including the stale ones, for tests.
    int entryCount() const { return m_views.size(); }

signals:
    void showBigScreen(int kv_uid, int agora_uid);
    void refreshStudentView();
    void openTeacherCamera();
    void closeTeacherCamera();
    void finishAllStudent();
    void showUserInfoLayout(int uid);
    void hideUserInfoLayout(int uid);
    void resortAllTopView();
    // A tile's speaking is to be cancelled: the messaging model sends the
    // student's signal with the speaking token.
    void studentSignalRequested(int uid, int token, bool noNeedRejoin);

public slots:
    void onEnableAudioAll();
    void onDisableAudioAll();
    void onFinishAll();
    void onOpenTeacherCamera();
    void onCloseTeacherCamera();
    // The per-student commands reach only a student who is speaking.
    void cancelSpeaking(int uid);
    void enableAudioStudent(int uid);
    void disableAudioStudent(int uid);
    void onShowUserInfoLayout(int uid);
    void onHideUserInfoLayout(int uid);

private:
    StudentViewManager() = default;

    void allMutedRefused(bool allMuted, const QString &errorText);
    // A toast over the class page: a class command was refused or failed.
    void tellTeacher(const QString &text);

    QList<QPointer<AgoraRenderView>> m_views;
};
