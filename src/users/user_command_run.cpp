#include "users/user_command_run.h"

#include "mainwindow/main_config.h"
#include "platform/cooperative_thread.h"
#include "platform/system_log.h"
#include "service/authorization_shell.h"

#include <QPointer>

namespace users {

QString runUserCommand(MainConfig& mainWindow, const QString& commandLine, const QByteArray& standardInput)
{
    platform::systemLog(platform::kLogAlert, QStringLiteral("Velmo: ") + commandLine);
    mainWindow.shellResults.clear();
    mainWindow.continueShell = false;
    mainWindow.RunAuthenticated(commandLine, standardInput);
    // The main window closing (the application quitting) ends the wait.
    const QPointer<MainConfig> alive(&mainWindow);
    while (alive && mainWindow.myShell->IsLive()) {
        mainWindow.myShell->Poll();
        if (mainWindow.continueShell) {
            mainWindow.continueShell = false;
            break;
        }
        platform::yieldToOthers();
        // The command runs in another process: a short sleep leaves the processor to it.
        platform::sleepCurrentThread(1);
    }
    return alive ? mainWindow.shellResults : QString();
}

} // namespace users
