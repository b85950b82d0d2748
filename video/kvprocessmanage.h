#pragma once

#include <QObject>
#include <QString>

// Starts the window-capture helper program from the program's own folder
// and ends it with the close command. The helper counts as running when its
// command endpoint answers: that is what every share needs of it, and a
// process of its name may be another session's or another copy's, whose
// endpoint this program never reaches. Both waits are bounded, so a helper
// that never comes or never goes does not hold the classroom up.
class KvProcessManage : public QObject
{
    Q_OBJECT

public:
    static constexpr int StartWaitMs = 10000;
    static constexpr int CloseWaitMs = 5000;
    static constexpr int PollMs = 100;

    static KvProcessManage *instance();
    static QString helperProgram();
    // The folder the helper is started from: the program's own, unless a
    // test names the folder where the programs were built.
    static void setHelperFolder(const QString &folder);

    void startWndShareExe();
    void closeWndShareExe();
    static bool findProcessByName(const QByteArray &name, quint32 *pid);

    // The process this program started last; 0 when none.
    qint64 startedPid() const { return m_startedPid; }

private:
    KvProcessManage() = default;

    qint64 m_startedPid = 0;
};
