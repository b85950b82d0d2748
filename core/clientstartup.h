#pragma once

#include "programtranslations.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The start-up and shutdown of the main program, in its fixed order. The
// stages that belong to other parts of the program (sign-in, update check,
// main window) come in as steps, so the order itself can be tested.
class ClientStartup
{
public:
    struct Steps
    {
        // Runs the modal sign-in dialog; returns its result and the account.
        std::function<int(QString *userName)> signIn;
        // Runs the update check; what it returns lives until the event loop ends.
        std::function<std::unique_ptr<QObject>(const QString &userName)> checkUpgrade;
        // Builds and shows the main window on its course list.
        std::function<void()> openMainWindow;
        // Tells the user that the client already runs (modal).
        std::function<void()> showAlreadyRunning;
        // Ends the process at once with the given code.
        std::function<void(int code)> terminate;
        std::function<int()> runEventLoop;
    };

    explicit ClientStartup(Steps steps);
    ~ClientStartup();

    // Everything after the application object is built; returns the exit
    // code. `anotherInstanceRuns` is what the application object found.
    int run(bool anotherInstanceRuns);

private:
    Steps m_steps;
    ProgramTranslations m_translations;
};
