/*
 * Builds the menu tree by appending named items, one builder method for each top-level menu. The
 * names given here are the keys by which the rest of the program reaches the commands:
 * Velmo::AddMenuHandlers registers its handlers under the same strings. Renaming an item therefore
 * means changing its users too. Enabling and ticking are left to the application and the windows.
 */
#include "app/menu_bar1.h"

#include "app/velmo.h"
#include "toolbox/cocoa_menu_item_close.h"
#include "toolbox/translation_strings.h"

using platform::MenuItem;
using platform::QuitMenuItem;
using platform::ResponderMenuItem;

MenuBar1* MenuBar1::instance()
{
    // C++ runs this initialiser once, on the first call. The bar is never deleted, so pointers to
    // its items stay usable through shutdown.
    static MenuBar1* bar = new MenuBar1();
    return bar;
}

// Each call appends one menu, so the order of the calls is the order of the menus in the bar.
MenuBar1::MenuBar1() : platform::MenuBar(QStringLiteral("MenuBar1"))
{
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

// Returns the new top-level item, to which the caller then appends the commands.
MenuItem* MenuBar1::addMenu(const QString& name, const QString& text)
{
    return append<MenuItem>(name, text);
}

void MenuBar1::Untitled0()
{
    MenuItem* menu = addMenu(QStringLiteral("FileMenu"), translationStrings::File());
    menu->append<MenuItem>(QStringLiteral("FileSaveConfig"), translationStrings::SaveAll(), QStringLiteral("Cmd+S"));
    // This text is fixed English with "&" before its mnemonic letter, not a catalogue entry like
    // Save All above.
    menu->append<QuitMenuItem>(QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QStringLiteral("Cmd+Q"));
}

void MenuBar1::Untitled1()
{
    MenuItem* menu = addMenu(QStringLiteral("EditMenu"), translationStrings::Edit());
    // The last argument names the editing action the item stands for, such as "undo:" or "cut:";
    // it is not a text to translate.
    menu->append<ResponderMenuItem>(QStringLiteral("EditUndo"), translationStrings::Undo(), QStringLiteral("Cmd+Z"),
                                    QStringLiteral("undo:"));
    menu->append<MenuItem>(QStringLiteral("UntitledMenu1"), QStringLiteral("-"));
    menu->append<ResponderMenuItem>(QStringLiteral("EditCut"), translationStrings::Cut(), QStringLiteral("Cmd+X"),
                                    QStringLiteral("cut:"));
    menu->append<ResponderMenuItem>(QStringLiteral("EditCopy"), translationStrings::Copy(), QStringLiteral("Cmd+C"),
                                    QStringLiteral("copy:"));
    menu->append<ResponderMenuItem>(QStringLiteral("EditPaste"), translationStrings::Paste(), QStringLiteral("Cmd+V"),
                                    QStringLiteral("paste:"));
    // Unlike Cut, Copy and Paste this is a plain item, with no shortcut and no action name. Its
    // text comes from the application class.
    menu->append<MenuItem>(QStringLiteral("EditClear"), Velmo::kEditClear());
    menu->append<MenuItem>(QStringLiteral("UntitledMenu0"), QStringLiteral("-"));
    menu->append<ResponderMenuItem>(QStringLiteral("EditSelectAll"), translationStrings::SelectAll(),
                                    QStringLiteral("Cmd+A"), QStringLiteral("selectAll:"));
}

// Of these commands only ActionsDonate is answered by the Velmo object itself, so it works
// whatever window is in front.
void MenuBar1::Untitled2()
{
    MenuItem* menu = addMenu(QStringLiteral("ActionsMenu"), translationStrings::Actions());
    menu->append<MenuItem>(QStringLiteral("installSambaMenu"), translationStrings::ReInstallSamba(),
                           QStringLiteral("Cmd+Option+I"));
    menu->append<MenuItem>(QStringLiteral("ActionsUninstallSamba"), translationStrings::UninstallSamba(),
                           QStringLiteral("Cmd+Option+U"));
    menu->append<MenuItem>(QStringLiteral("ActionsResetConfigFile"), translationStrings::ResetConfigFile(),
                           QStringLiteral("Cmd+Option+R"));
    menu->append<MenuItem>(QStringLiteral("ActionsStartStopSamba"), translationStrings::StartStopSamba(),
                           QStringLiteral("Cmd+Option+S"));
    menu->append<MenuItem>(QStringLiteral("ActionsManageUsers"), translationStrings::ManageUsers(),
                           QStringLiteral("Cmd+M"));
    menu->append<MenuItem>(QStringLiteral("ActionsDonate"), translationStrings::Donate());
}

void MenuBar1::Untitled3()
{
    MenuItem* menu = addMenu(QStringLiteral("ItemMenu0"), translationStrings::Help());
    // The application's Open event gives these two their texts with the product's name.
    menu->append<MenuItem>(QStringLiteral("itemAbout"), QStringLiteral("About ^AppName"), QStringLiteral("Cmd+/"));
    // The text is a placeholder until Velmo::onOpen runs, which finds the item through itemHelp().
    menu->append<MenuItem>(QStringLiteral("itemHelp"), QStringLiteral("^AppName Help"), QStringLiteral("Cmd+?"));
}

void MenuBar1::Untitled4()
{
    MenuItem* menu = addMenu(QStringLiteral("WindowMenu"), translationStrings::Window());
    menu->append<CocoaMenuItemClose>(QStringLiteral("WindowClose"), CocoaMenuItemClose::LocalIzedText(),
                                     QStringLiteral("Cmd+W"));
    menu->append<MenuItem>(QStringLiteral("WindowMainWindow"), translationStrings::MainWindowName(),
                           QStringLiteral("Cmd+1"));
    // Shares its wording with the help window's title. Velmo::ShowHelp enables this item, and
    // HelpWindow::onClose disables and unticks it.
    menu->append<MenuItem>(QStringLiteral("WindowHelpTitle"), translationStrings::HelpTitle(), QStringLiteral("Cmd+?"));
}
