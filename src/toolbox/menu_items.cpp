/*
 * Looks up menu items by name in the application's menu, anew at each call; without an application
 * object the answer is nullptr.
 */
#include "toolbox/menu_items.h"

#include "platform/application.h"
#include "toolbox/cocoa_menu_item_close.h"

namespace {

platform::MenuItem* named(const QString& name)
{
    platform::Application* app = platform::Application::instance();
    return app ? app->menuItem(name) : nullptr;
}

} // namespace

platform::MenuItem* itemHelp()
{
    return named(QStringLiteral("itemHelp"));
}

platform::MenuItem* itemAbout()
{
    return named(QStringLiteral("itemAbout"));
}

platform::MenuItem* WindowMainWindow()
{
    return named(QStringLiteral("WindowMainWindow"));
}

platform::MenuItem* WindowHelpTitle()
{
    return named(QStringLiteral("WindowHelpTitle"));
}

CocoaMenuItemClose* WindowClose()
{
    // Also nullptr when the item found is of another class, so callers need one test for both
    // cases.
    return dynamic_cast<CocoaMenuItemClose*>(named(QStringLiteral("WindowClose")));
}
