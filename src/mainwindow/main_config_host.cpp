// What the sheets and the user window ask of the main window, through service::MainWindowHost.
#include "mainwindow/main_config.h"

#include "platform/cooperative_thread.h"
#include "platform/system_log.h"
#include "service/authorization_shell.h"

#include <QPointer>

void MainConfig::noteSambaFound(bool present, bool installed, bool properly)
{
    sambaPresent = present;
    setSambaInstalled(installed);
    sambaProperly = properly;
}

void MainConfig::noteSambaRemoved()
{
    setSambaInstalled(false);
    sambaRunning = false;
    sambaPresent = false;
    sambaProperly = false;
    sambaWasRunning = false;
}

QString MainConfig::runPrivileged(const QString& commandLine, const QByteArray& standardInput)
{
    platform::systemLog(platform::kLogAlert, QStringLiteral("Velmo: ") + commandLine);
    // Cleared first, so that an earlier command's output or end mark cannot end this wait.
    shellResults.clear();
    continueShell = false;
    RunAuthenticated(commandLine, standardInput);
    // The window closing (the application quitting) ends the wait; nothing of it is touched after.
    const QPointer<MainConfig> alive(this);
    while (alive && myShell->IsLive()) {
        myShell->Poll();
        if (continueShell) {
            continueShell = false;
            break;
        }
        platform::yieldToOthers();
        // The command runs in another process: a short sleep leaves the processor to it.
        platform::sleepCurrentThread(1);
    }
    return alive ? shellResults : QString();
}

void MainConfig::closeWithoutQuestions()
{
    // The close road: no question (dontPrompt), the bounds saved, the application quits.
    dontPrompt = true;
    close();
}
