// The service-control operations of the main window. The small ones are complete: the privileged
// command start, the shell's poll and events, the lock button's Open and the computed property
// sambaInstalled; the environment probe is in main_config_probes.cpp. The rest (installation state
// machine, start and stop, status light, lock toggling) comes with the service control; until then
// each does nothing (a Boolean answers False).
#include "mainwindow/main_config.h"

#include "platform/list_box.h"
#include "platform/timer.h"
#include "service/authorization_shell.h"
#include "service/run_authenticated.h"
#include "toolbox/mac_lock_button.h"

// ------------------------------------------------------------------------------------------------
// Complete

bool MainConfig::RunAuthenticated(const QString& commandLine, const QByteArray& standardInput)
{
    return service::runAuthenticated(service::RunAuthenticatedOwner::MainWindow, *myShell, commandLine,
                                     [this] { tmPoller->setMode(platform::Timer::ModeMultiple); }, standardInput);
}

void MainConfig::tmPoller_Action()
{
    myShell->Poll();
}

void MainConfig::myShell_DataAvailable()
{
    shellResults += myShell->ReadAll();
}

void MainConfig::myShell_Completed()
{
    tmPoller->setMode(platform::Timer::ModeOff);
    continueShell = true;
}

void MainConfig::MacLockButton1_Open()
{
    MacLockButton1->setLocked(true);
}

bool MainConfig::sambaInstalledGet() const
{
    return msambaInstalled;
}

void MainConfig::sambaInstalledSet(bool value)
{
    msambaInstalled = value;
    if (value) {
        // The folder file type: dropped folders reach the share list's drag handlers.
        shareList->setAcceptDrops(true);
        shareList->viewport()->setAcceptDrops(true);
    }
}

// ------------------------------------------------------------------------------------------------
// Placeholders until the service-control issue

void MainConfig::MacLockButton1_Action() {}
void MainConfig::sambaMasterSwitch_Action() {}
void MainConfig::ReInstallButton_Action() {}
void MainConfig::StatusLEDTimer_Action() {}
void MainConfig::KeepAuthAliveTimer_Action() {}

void MainConfig::Event_Paint(platform::Graphics& g)
{
    Q_UNUSED(g);
}

void MainConfig::SendDownloadAndQuit() {}
void MainConfig::testEnvironment() {}
void MainConfig::installSamba() {}
void MainConfig::stopSamba() {}

bool MainConfig::startSamba()
{
    return false;
}

void MainConfig::CheckSambaStatus() {}
void MainConfig::installLaunchScripts() {}
void MainConfig::resetServices() {}
