#include "mainwindow/main_config.h"

#include "app/donate_plea_window.h"
#include "app/donation.h"
#include "app/identity.h"
#include "app/menu_items.h"
#include "app/velmo.h"
#include "platform/show_url.h"

#include <QPointer>

namespace {

QPointer<MainConfig>& currentMainWindow()
{
    static QPointer<MainConfig> window;
    return window;
}

} // namespace

MainConfig* MainConfig::instance()
{
    QPointer<MainConfig>& window = currentMainWindow();
    if (!window || window->isClosed())
        window = platform::Window::create<MainConfig>();
    return window;
}

MainConfig::MainConfig()
{
    setContentSize(600, 421);
    setTitle(identity::appName());
    AddMenuHandlers();
}

void MainConfig::AddMenuHandlers()
{
    addMenuHandler(QStringLiteral("windowClose"), [this] { return windowClose_Action(); });
    addMenuHandler(QStringLiteral("ActionsDonate"), [this] { return ActionsDonate_Action(); });
}

bool MainConfig::ActionsDonate_Action()
{
    DonatePleaW::instance()->showModalWithin(this);
    platform::showURL(DonationURL());
    return true;
}

bool MainConfig::windowClose_Action()
{
    close();
    return true;
}

void MainConfig::openMethod()
{
    if (Velmo* app = App(); app && app->donatePlea())
        DonatePleaW::instance()->showModalWithin(this);
}

void MainConfig::onOpen()
{
    openMethod();
}

void MainConfig::onEnableMenuItems()
{
    if (Velmo* app = App())
        app->setAutoQuit(true);
    if (platform::MenuItem* item = WindowHelpTitle())
        item->setChecked(false);
    if (platform::MenuItem* item = WindowMainWindow())
        item->setChecked(true);
}

void MainConfig::onClose()
{
    // Closing the main window ends the program.
    if (Velmo* app = App())
        app->quit();
}
