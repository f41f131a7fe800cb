#pragma once
// The menu items the program finds again by name in the application's menu bar; nullptr when the bar
// has no item of that name.

#include "platform/menu.h"

class CocoaMenuItemClose;

platform::MenuItem* itemHelp();
platform::MenuItem* itemAbout();
platform::MenuItem* WindowMainWindow();
platform::MenuItem* WindowHelpTitle();
CocoaMenuItemClose* WindowClose();
