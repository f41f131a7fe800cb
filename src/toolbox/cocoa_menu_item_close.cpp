/*
 * Builds a menu item around a fixed action selector and looks its text up by key, whatever
 * language is asked for.
 */
#include "toolbox/cocoa_menu_item_close.h"

#include "platform/localized.h"

CocoaMenuItemClose::CocoaMenuItemClose(const QString& name, const QString& text, const QString& shortcut)
    : platform::ResponderMenuItem(name, text, shortcut, ActionSelectorName())
{
}

QString CocoaMenuItemClose::LocalIzedText(const QString& language)
{
    Q_UNUSED(language);
    return platform::localizedText(QStringLiteral("CocoaMenuItemClose.LocalIzedText"), QStringLiteral("Close"));
}
