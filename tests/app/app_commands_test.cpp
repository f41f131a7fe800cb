// The application's own menu commands (Help, About, Main Window, Donate), their dispatch against the
// main window's handlers, and the help window's menu marks.
#include "support/main_window_fixture.h"

#include "toolbox/cocoa_menu_item_close.h"
#include "toolbox/donation.h"
#include "app/help_window.h"
#include "toolbox/menu_items.h"
#include "mainwindow/main_config.h"
#include "platform/about_panel.h"

#include <QMessageBox>
#include <QPointer>

using namespace window_test;

namespace {

class AppCommandsTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        // Not due: no sheet during start-up.
        platform::setAppValue(QStringLiteral("donated"), true);
        platform::appSynchronize();
        app = startVelmo();
        app->raiseOpen();
        main = MainConfig::instance();
        opened.urls.clear();
    }
    void TearDown() override
    {
        if (QMessageBox* panel = platform::aboutPanel())
            delete panel;
        AppShellTest::TearDown();
    }

    Velmo* app = nullptr;
    MainConfig* main = nullptr;
};

TEST_F(AppCommandsTest, DonateFromTheMainWindowShowsTheSheetThenThePageOnce)
{
    EXPECT_EQ(app->frontWindow(), main);
    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("ActionsDonate")));
    EXPECT_EQ(modalWindows, QStringList({"DonatePleaW"}));
    EXPECT_EQ(opened.urls, QStringList({QUrl(DonationURL()).toString(QUrl::FullyEncoded)}));
}

TEST_F(AppCommandsTest, DonateWithNoWindowOpensThePageOnce)
{
    main->hide();
    EXPECT_EQ(app->frontWindow(), nullptr);
    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("ActionsDonate")));
    EXPECT_TRUE(modalWindows.isEmpty());
    EXPECT_EQ(opened.urls, QStringList({QUrl(DonationURL()).toString(QUrl::FullyEncoded)}));
}

TEST_F(AppCommandsTest, HelpMakesOneWindowAndANewOneAfterItClosed)
{
    EXPECT_FALSE(WindowHelpTitle()->isEnabled() && app->helpWindow());
    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("itemHelp")));
    QPointer<HelpWindow> help = app->helpWindow();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->title(), QStringLiteral("Velmo - Help"));

    // Behind the main window, Help brings the same window to the front.
    main->showInFront();
    EXPECT_EQ(app->frontWindow(), main);
    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("itemHelp")));
    EXPECT_EQ(app->helpWindow(), help);
    EXPECT_EQ(app->frontWindow(), help);
    int helpWindows = 0;
    for (platform::Window* w : app->windows())
        helpWindows += qobject_cast<HelpWindow*>(w) != nullptr;
    EXPECT_EQ(helpWindows, 1);

    // With the help window in front: its marks.
    app->updateMenuItems();
    EXPECT_TRUE(itemHelp()->isChecked());
    EXPECT_FALSE(itemHelp()->isEnabled());
    EXPECT_TRUE(WindowHelpTitle()->isEnabled());
    EXPECT_TRUE(WindowHelpTitle()->isChecked());
    EXPECT_FALSE(WindowMainWindow()->isChecked());
    EXPECT_TRUE(WindowClose()->isEnabled());

    // The main window takes the marks back; the help item stays enabled while the help window shows.
    main->showInFront();
    app->updateMenuItems();
    EXPECT_FALSE(WindowHelpTitle()->isChecked());
    EXPECT_TRUE(WindowMainWindow()->isChecked());
    EXPECT_TRUE(WindowHelpTitle()->isEnabled());
    EXPECT_TRUE(app->autoQuit());

    // Close it through the Close item: the application forgets it, the Help title goes off.
    help->showInFront();
    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("WindowClose")));
    EXPECT_EQ(app->helpWindow(), nullptr);
    EXPECT_FALSE(WindowHelpTitle()->isEnabled());
    EXPECT_FALSE(WindowHelpTitle()->isChecked());
    EXPECT_TRUE(main->isVisible());
    app->updateMenuItems();
    EXPECT_FALSE(WindowHelpTitle()->isEnabled());

    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("itemHelp")));
    ASSERT_NE(app->helpWindow(), nullptr);
    EXPECT_NE(app->helpWindow(), help.data());
}

TEST_F(AppCommandsTest, AboutPanelShowsNameVersionCopyrightAndDescription)
{
    app->setVersion({2, 0, 11, 3, 0});
    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("itemAbout")));
    QMessageBox* panel = platform::aboutPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->text().startsWith(QStringLiteral("Velmo\n")));
    EXPECT_TRUE(panel->text().endsWith(QStringLiteral("2.0.11")));
    EXPECT_TRUE(panel->informativeText().startsWith(QStringLiteral("Velmo ")));
    EXPECT_FALSE(panel->informativeText().contains(QStringLiteral("^"), Qt::CaseInsensitive));
    EXPECT_TRUE(panel->informativeText().contains(QStringLiteral("\u00A9")));
}

TEST_F(AppCommandsTest, MainWindowItemMakesTheMainWindowWhenNoneIsOpen)
{
    // Closing the main window quits the program; the Main Window item then makes a new one.
    main->close();
    EXPECT_TRUE(app->hasQuit());
    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("WindowMainWindow")));
    MainConfig* again = MainConfig::instance();
    EXPECT_NE(again, main);
    EXPECT_EQ(app->frontWindow(), again);
}

} // namespace
