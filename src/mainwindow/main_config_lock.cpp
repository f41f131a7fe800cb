// The administrator lock of the main window: unlocking asks for the administrator's password and
// holds only when the identity program ran as root; the window locks itself again 270000 ms after
// the last toggle.
#include "mainwindow/main_config.h"

#include "platform/timer.h"
#include "service/authorization_shell.h"
#include "service/service_commands.h"
#include "toolbox/mac_lock_button.h"

void MainConfig::MacLockButton1_Open()
{
    MacLockButton1->setLocked(true);
}

void MainConfig::MacLockButton1_Action()
{
    bool toggle = true;
    if (MacLockButton1->Locked()) {
        // A fresh authorization, so that the start asks for the password.
        myShell->Destructor();
        QString identity;
        const bool started = runCommandAndWait(service::identityLine(), &identity);
        toggle = service::unlockGranted(started, identity);
    } else {
        myShell->Destructor();
    }

    if (!toggle) {
        lockEverything();
        return;
    }
    MacLockButton1->ToggleAnimated();
    KeepAuthAliveTimer->setMode(platform::Timer::ModeSingle);
    KeepAuthAliveTimer->reset();
    if (MacLockButton1->Locked())
        lockEverything();
    else
        unlockEverything();
}

void MainConfig::KeepAuthAliveTimer_Action()
{
    if (MacLockButton1->Locked())
        return;
    myShell->Destructor();
    MacLockButton1->ToggleAnimated();
    lockEverything();
    KeepAuthAliveTimer->setMode(platform::Timer::ModeOff);
}
