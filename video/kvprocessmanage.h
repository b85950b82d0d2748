#pragma once

#include <QObject>

// Starts and commands the window-capture helper program. Stand-in until
// window sharing lands: the calls are logged and no program is started.
class KvProcessManage : public QObject
{
    Q_OBJECT

public:
    static KvProcessManage *instance();

    void startWndShareExe();
    void closeWndShareExe();

private:
    KvProcessManage() = default;
};
