#pragma once
// The Window menu's Close item: it sends "performClose:" to the front window, which closes as if its
// close box had been clicked (its own closing questions then apply). It is enabled exactly while a
// window is in front.

#include "platform/menu.h"

class CocoaMenuItemClose : public platform::ResponderMenuItem {
public:
    CocoaMenuItemClose(const QString& name, const QString& text, const QString& shortcut);

    // The action selector the item sends.
    static QString ActionSelectorName() { return QStringLiteral("performClose:"); }
    // The item's text: key "CocoaMenuItemClose.LocalIzedText", English "Close".
    static QString LocalIzedText(const QString& language = {});
};
