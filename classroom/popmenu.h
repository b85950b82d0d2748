#pragma once

#include <QMenu>
#include <QString>

#include <functional>

// The per-student menu: speak or stop, like, roll call and chat permission
// for one student device. It opens over a class member's avatar in the
// student list.
class PopMenu : public QMenu
{
    Q_OBJECT

public:
    // The student the menu acts on, filled from the row under the cursor.
    struct State
    {
        int uid = -1;
        int token = -1;
        bool present = false;
        bool chatForbidden = false;
        bool speaking = false;
        int callState = 0;
        int deviceOrder = 0;
        int kind = -1;
        QString name;

        friend bool operator==(const State &a, const State &b)
        {
            return a.uid == b.uid && a.token == b.token && a.present == b.present && a.chatForbidden == b.chatForbidden
                && a.speaking == b.speaking && a.callState == b.callState && a.deviceOrder == b.deviceOrder
                && a.kind == b.kind && a.name == b.name;
        }
        friend bool operator!=(const State &a, const State &b) { return !(a == b); }
    };

    explicit PopMenu(QWidget *parent = nullptr);

    const State &state() const { return m_state; }
    // Stores the state and rebuilds the entries: none for a row that is not
    // a present class member or has no device token.
    void setState(const State &state);

    // Whether the class has started; the main window's state by default.
    void setClassStartedCheck(std::function<bool()> check) { m_classStarted = std::move(check); }

public slots:
    void CheckAttendance();
    void AskToSpeak();
    void StopSpeak();
    void EnableSendMsg();
    void DisableSendMsg();
    void ThumbUp();
    void showBRCode();
    void showDocument();

protected:
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void rebuild();

    State m_state;
    std::function<bool()> m_classStarted;
};
