#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class AgoraRenderView;

// The process-wide list of the live video tiles of both layout pages, keyed
// by uid. Stand-in until the live video's registry lands: it keeps and finds
// tiles but does not yet turn the tiles' menu commands into class commands.
class StudentViewManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int TeacherUid = 900000;

    static StudentViewManager *instance();

    // A second live tile of a registered uid is not registered.
    void append(AgoraRenderView *view);
    void cleanNullView();
    AgoraRenderView *findView(int uid) const;
    AgoraRenderView *teacherView() const { return findView(TeacherUid); }
    // "uid-videoMuted-audioMuted-loading" per live tile, flags 0 or 1.
    QStringList getViewStates() const;
    QList<int> getViewUids() const;

signals:
    void showBigScreen(int kv_uid, int agora_uid);
    void refreshStudentView();
    void openTeacherCamera();
    void closeTeacherCamera();
    void finishAllStudent();
    void showUserInfoLayout(int uid);
    void hideUserInfoLayout(int uid);
    void resortAllTopView();

private:
    StudentViewManager() = default;

    QList<QPointer<AgoraRenderView>> m_views;
};
