// The menu bar: its menus and items in order, with their texts and shortcuts, and the texts the
// application's Open event gives the About and Help items.
#include "support/main_window_fixture.h"

#include "toolbox/cocoa_menu_item_close.h"
#include "toolbox/menu_items.h"

#include <QAction>
#include <QMenu>

using namespace window_test;

namespace {

// One row of the expected table: a menu, one of its items, or the "|" marker that closes the menu.
// The order of the rows is part of the expectation, so a new menu item needs its row at the same
// place.
struct Entry {
    const char* name;
    const char* text;
    const char* shortcut;
};

// Menus carry no shortcut; "|" ends a menu's items.
const Entry kExpected[] = {
    {"FileMenu", "File", ""},
    {"FileSaveConfig", "Save All", "Cmd+S"},
    {"FileQuit", "&Quit", "Cmd+Q"},
    {"|", "", ""},
    {"EditMenu", "Edit", ""},
    {"EditUndo", "Undo", "Cmd+Z"},
    {"UntitledMenu1", "-", ""},
    {"EditCut", "Cut", "Cmd+X"},
    {"EditCopy", "Copy", "Cmd+C"},
    {"EditPaste", "Paste", "Cmd+V"},
    {"EditClear", "Delete", ""},
    {"UntitledMenu0", "-", ""},
    {"EditSelectAll", "Select All", "Cmd+A"},
    {"|", "", ""},
    {"ActionsMenu", "Actions", ""},
    {"installSambaMenu", "Re-Install Samba", "Cmd+Option+I"},
    {"ActionsUninstallSamba", "Uninstall Samba", "Cmd+Option+U"},
    {"ActionsResetConfigFile", "Reset Config Files", "Cmd+Option+R"},
    {"ActionsStartStopSamba", "Start/Stop Samba", "Cmd+Option+S"},
    {"ActionsManageUsers", "Manage Users", "Cmd+M"},
    {"ActionsDonate", "Donate", ""},
    {"|", "", ""},
    {"ItemMenu0", "Help", ""},
    {"itemAbout", "About ^AppName", "Cmd+/"},
    {"itemHelp", "^AppName Help", "Cmd+?"},
    {"|", "", ""},
    {"WindowMenu", "Window", ""},
    {"WindowClose", "Close", "Cmd+W"},
    {"WindowMainWindow", "Main Window", "Cmd+1"},
    {"WindowHelpTitle", "Help", "Cmd+?"},
    {"|", "", ""},
};

// Walks the bar and the table side by side, with row as the one position in the table. The File
// menu takes row 0, its items rows 1 and 2 and its marker row 3, so the Edit menu begins at row 4.
TEST(MenuBar1Layout, MenusItemsTextsAndShortcutsInOrder)
{
    EXPECT_EQ(MenuBar1::instance(), MenuBar1::instance());
    // A bar of its own still has the "^AppName" texts. The shared instance may not, since the
    // application's Open event rewrites its About and Help items.
    auto fresh = std::make_unique<MenuBar1>();
    MenuBar1* bar = fresh.get();
    ASSERT_EQ(bar->count(), 5);
    int row = 0;
    for (int m = 0; m < bar->count(); ++m) {
        platform::MenuItem* menu = bar->child(m);
        ASSERT_LT(row, int(std::size(kExpected)));
        EXPECT_EQ(menu->name(), QString::fromLatin1(kExpected[row].name));
        EXPECT_EQ(menu->text(), QString::fromLatin1(kExpected[row].text));
        EXPECT_EQ(menu->shortcut(), QString());
        EXPECT_EQ(menu->menu()->title(), menu->text());
        ++row;
        for (int i = 0; i < menu->count(); ++i, ++row) {
            platform::MenuItem* item = menu->child(i);
            SCOPED_TRACE(kExpected[row].name);
            EXPECT_EQ(item->name(), QString::fromLatin1(kExpected[row].name));
            EXPECT_EQ(item->text(), QString::fromLatin1(kExpected[row].text));
            EXPECT_EQ(item->shortcut(), QString::fromLatin1(kExpected[row].shortcut));
            EXPECT_TRUE(item->autoEnable());
            // Checked in both directions: an item with the text "-" must be a separator, and one
            // with another text must not be.
            EXPECT_EQ(item->action()->isSeparator(), item->text() == QLatin1String("-"));
            // A separator is a line alone: no "-" drawn at its left end.
            if (item->action()->isSeparator()) {
                EXPECT_EQ(item->action()->text(), QString());
            }
        }
        // The marker shows that the menu has as many items as the table gives it. With one item
        // too few, row would still stand on an item's name; with one too many, that item would
        // have been compared with the marker itself.
        EXPECT_STREQ(kExpected[row].name, "|");
        ++row;
    }
    // All 31 rows must be used up, so a menu left over at the end of the table fails here.
    EXPECT_EQ(row, int(std::size(kExpected)));
    // Command is Ctrl and Option is Alt on this platform.
    EXPECT_EQ(bar->find(QStringLiteral("installSambaMenu"))->keySequence(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    // "?" becomes the key Key_Question with Ctrl alone; Shift is not part of the sequence, even
    // where the keyboard needs it to type the character.
    EXPECT_EQ(bar->find(QStringLiteral("itemHelp"))->keySequence(), QKeySequence(Qt::CTRL | Qt::Key_Question));
    // The Close item is the program's own class, sending "performClose:".
    auto* close = dynamic_cast<CocoaMenuItemClose*>(bar->find(QStringLiteral("WindowClose")));
    // The cast gives null both when no item has this name and when the item is of another class.
    // The check is fatal because close is dereferenced next.
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->selector(), QStringLiteral("performClose:"));
    EXPECT_NE(dynamic_cast<platform::QuitMenuItem*>(bar->find(QStringLiteral("FileQuit"))), nullptr);
}

class MenuTextsTest : public AppShellTest {};

// Reads the texts after Open, when "About ^AppName" has become "&About Velmo..." and "^AppName
// Help" has become "Velmo &Help". The "&" marks the letter Qt underlines.
TEST_F(MenuTextsTest, OpenNamesTheProductInTheAboutAndHelpItems)
{
    Velmo* app = startVelmo();
    // The same object, not just an equal one: the texts read through itemAbout() below are
    // therefore those of the shared bar.
    EXPECT_EQ(itemAbout(), MenuBar1::instance()->find(QStringLiteral("itemAbout")));
    app->raiseOpen();
    EXPECT_EQ(itemAbout()->text(), QStringLiteral("&About Velmo..."));
    EXPECT_EQ(itemHelp()->text(), QStringLiteral("Velmo &Help"));
    EXPECT_NE(WindowClose(), nullptr);
    EXPECT_EQ(WindowMainWindow()->name(), QStringLiteral("WindowMainWindow"));
    EXPECT_EQ(WindowHelpTitle()->name(), QStringLiteral("WindowHelpTitle"));
}

} // namespace
