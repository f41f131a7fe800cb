// The window's menu handlers and its three command controls. Every menu handler answers
// True.
#include "mainwindow/main_config.h"

#include "mainwindow/donate_plea_window.h"
#include "platform/show_url.h"
#include "toolbox/donation.h"
#include "uninstaller/uninstallw.h"
#include "users/user_window.h"

namespace {

// the user window, shown modally: a fresh window at each opening, which reads both lists again.
void showUserWindow()
{
    UserWindow::instance()->showModal();
}

// the uninstaller, shown as a sheet over the main window.
void showUninstaller(MainConfig* window)
{
    uninstallw::instance()->showModalWithin(window);
}

} // namespace

void MainConfig::AddMenuHandlers()
{
    addMenuHandler(QStringLiteral("FileSaveConfig"), [this] { return FileSaveConfig_Action(); });
    addMenuHandler(QStringLiteral("installSambaMenu"), [this] { return installSambaMenu_Action(); });
    addMenuHandler(QStringLiteral("ActionsUninstallSamba"), [this] { return ActionsUninstallSamba_Action(); });
    addMenuHandler(QStringLiteral("windowClose"), [this] { return windowClose_Action(); });
    addMenuHandler(QStringLiteral("ActionsStartStopSamba"), [this] { return ActionsStartStopSamba_Action(); });
    addMenuHandler(QStringLiteral("ActionsResetConfigFile"), [this] { return ActionsResetConfigFile_Action(); });
    addMenuHandler(QStringLiteral("ActionsManageUsers"), [this] { return ActionsManageUsers_Action(); });
    addMenuHandler(QStringLiteral("ActionsDonate"), [this] { return ActionsDonate_Action(); });
}

bool MainConfig::FileSaveConfig_Action()
{
    saveSambaConfig();
    return true;
}

void MainConfig::saveAllButton_Action()
{
    saveSambaConfig();
}

// The same steps as the reinstall button.
bool MainConfig::installSambaMenu_Action()
{
    ReInstallButton_Action();
    return true;
}

bool MainConfig::ActionsUninstallSamba_Action()
{
    showUninstaller(this);
    return true;
}

bool MainConfig::windowClose_Action()
{
    close();
    return true;
}

bool MainConfig::ActionsStartStopSamba_Action()
{
    if (sambaRunning)
        stopSamba();
    else
        startSamba();
    return true;
}

bool MainConfig::ActionsResetConfigFile_Action()
{
    loadConfigs(true);
    populateGlobals();
    populateShares();
    populateServerDetails();
    // The default configuration is shown but not yet saved.
    setDocumentModified(true);
    return true;
}

bool MainConfig::ActionsManageUsers_Action()
{
    showUserWindow();
    return true;
}

void MainConfig::ManageUsersButton_Action()
{
    showUserWindow();
}

bool MainConfig::ActionsDonate_Action()
{
    DonatePleaW::instance()->showModalWithin(this);
    platform::showURL(DonationURL());
    return true;
}

bool MainConfig::donateLabel_MouseDown(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    DonatePleaW::instance()->showModalWithin(this);
    return false;
}
