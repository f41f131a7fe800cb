// The application object: start-up order, dispatch of menu commands, the enabling pass, quitting.
#include "app_fixture.h"

#include <gtest/gtest.h>

#include <QPointer>

using namespace platform;
using namespace platform_test;

namespace {

class ApplicationTest : public JournalAppTest {};

TEST_F(ApplicationTest, FirstWindowOpensAfterTheApplicationAndLaterOnesAtOnce)
{
    EXPECT_EQ(Application::instance(), app.get());
    auto* first = Window::create<JournalWindow>(QStringLiteral("first"));
    EXPECT_FALSE(first->isOpened());
    EXPECT_FALSE(first->isVisible());
    // Marks the moment between creation and raiseOpen. As it comes first in the expected journal,
    // creating the first window must not have run its Open event.
    journal() << QStringLiteral("made");
    app->raiseOpen();
    EXPECT_TRUE(first->isVisible());
    Window::create<JournalWindow>(QStringLiteral("second"));
    EXPECT_EQ(journal(), QStringList({"made", "app open", "first open", "second open"}));
    EXPECT_EQ(app->frontWindow()->isOpened(), true);
}

TEST(ApplicationDispatch, FrontWindowFirstThenTheApplication)
{
    struct Case {
        const char* name;
        bool windowHas;
        bool windowAnswer;
        bool appHas;
        QStringList expected;
        bool handled;
    };
    // A handler that returns false passes the command on, so both names appear in the second case.
    // The command counts as handled only if some handler returned true, which is why the last case
    // ran one and still expects false.
    const Case cases[] = {
        {"window handles", true, true, true, {"window"}, true},
        {"window declines", true, false, true, {"window", "app"}, true},
        {"window has none", false, false, true, {"app"}, true},
        {"nobody has one", false, false, false, {}, false},
        {"window declines, application has none", true, false, false, {"window"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh application, bar and window for each case, so that no handler added in one case
        // can answer in the next.
        JournalApp app;
        auto bar = makeBar();
        app.setMenuBar(bar.get());
        app.raiseOpen();
        QPointer<JournalWindow> w = Window::create<JournalWindow>(QStringLiteral("w"));
        QStringList ran;
        // Names are matched without regard to letter case.
        if (c.windowHas)
            w->addMenuHandler(QStringLiteral("filesave"), [&ran, answer = c.windowAnswer] {
                ran << QStringLiteral("window");
                return answer;
            });
        if (c.appHas)
            app.addMenuHandler(QStringLiteral("FileSave"), [&ran] {
                ran << QStringLiteral("app");
                return true;
            });
        EXPECT_EQ(app.chooseMenuItem(QStringLiteral("FileSave")), c.handled);
        EXPECT_EQ(ran, c.expected);
        // This test has no fixture to take things down, so the window is deleted here, before the
        // application and the bar of this pass leave scope.
        delete w.data();
        flushDeletes();
    }
}

TEST_F(ApplicationTest, WithNoWindowTheApplicationAnswers)
{
    app->raiseOpen();
    int ran = 0;
    app->addMenuHandler(QStringLiteral("FileSave"), [&] {
        ++ran;
        return true;
    });
    EXPECT_EQ(app->frontWindow(), nullptr);
    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("FileSave")));
    EXPECT_EQ(ran, 1);
}

TEST_F(ApplicationTest, AnItemThatActsByItselfStopsTheDispatch)
{
    app->raiseOpen();
    auto* w = Window::create<JournalWindow>(QStringLiteral("w"));
    int handlerRuns = 0;
    // Both handlers would accept the command, so a count of 0 shows that the item's own action
    // came before them, not that they declined.
    w->addMenuHandler(QStringLiteral("WindowClose"), [&] {
        ++handlerRuns;
        return true;
    });
    app->addMenuHandler(QStringLiteral("WindowClose"), [&] {
        ++handlerRuns;
        return true;
    });
    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("WindowClose")));
    // The window can still be asked after closing, because its deletion is deferred until
    // flushDeletes runs in TearDown.
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(handlerRuns, 0);
    // Choosing an item by name first runs the enabling pass, so the two enable lines come before
    // the close. The close was asked for by the item, not by quitting, hence the plain
    // cancelclose.
    EXPECT_EQ(journal(), QStringList({"app open", "w open", "w enable", "app enable", "w cancelclose", "w close"}));
}

TEST_F(ApplicationTest, EnablingPassFollowsHandlersThenWindowThenApplicationThenSelfDecidingItems)
{
    app->raiseOpen();
    MenuItem* save = app->menuItem(QStringLiteral("FileSave"));
    MenuItem* help = app->menuItem(QStringLiteral("helpa")); // found without regard to letter case
    MenuItem* close = app->menuItem(QStringLiteral("WindowClose"));
    MenuItem* quit = app->menuItem(QStringLiteral("FileQuit"));
    ASSERT_TRUE(save && help && close && quit);

    // No window, no handler: the auto-enabled items are off, Close has no window to close.
    app->updateMenuItems();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(help->isEnabled());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_TRUE(quit->isEnabled());

    auto* w = Window::create<JournalWindow>(QStringLiteral("w"));
    // Having a handler is enough to turn Save on; no enabling step below touches its enabled
    // state.
    w->addMenuHandler(QStringLiteral("FileSave"), [] { return true; });
    // The window enables an item without a handler and tries to disable Close, which decides itself.
    w->enableStep = [&] {
        // Help has no handler, so the automatic step turns it off. This call lasts only because
        // the window's step runs after that one.
        help->setEnabled(true);
        help->setChecked(true);
        // Overruled in the same pass: Close decides last, and there is a window to close, so it
        // ends enabled.
        close->setEnabled(false);
    };
    app->enableStep = [&] { save->setChecked(true); };
    // Drops the lines written while the window opened, leaving only those of the one pass below.
    journal().clear();
    app->updateMenuItems();
    EXPECT_EQ(journal(), QStringList({"w enable", "app enable"}));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(save->isChecked());
    EXPECT_TRUE(help->isEnabled());
    EXPECT_TRUE(help->isChecked());
    EXPECT_TRUE(close->isEnabled());
    // A disabled item does nothing when chosen.
    help->setEnabled(false);
    EXPECT_FALSE(app->chooseMenuItem(help));
}

TEST_F(ApplicationTest, QuitAsksEveryWindowAndAnyMayRefuse)
{
    app->raiseOpen();
    auto* a = Window::create<JournalWindow>(QStringLiteral("a"));
    auto* b = Window::create<JournalWindow>(QStringLiteral("b"));
    b->refuseClose = true;
    journal().clear();
    // One refusal stops the whole quit: a, which does not refuse, must stay open as well.
    EXPECT_FALSE(app->quit());
    EXPECT_FALSE(app->hasQuit());
    EXPECT_FALSE(a->isClosed());
    b->refuseClose = false;
    journal().clear();
    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("FileQuit")));
    EXPECT_TRUE(app->hasQuit());
    // Every window is asked before the first one closes, so a late refusal cannot leave some
    // windows already gone. Here b, the front window, is asked and closed before a. Only the front
    // window takes part in the enabling pass, so there is no line for a.
    EXPECT_EQ(journal(), QStringList({"b enable", "app enable", "b cancelclose quitting", "a cancelclose quitting", "b close", "a close"}));
    EXPECT_TRUE(app->windows().isEmpty());
}

TEST_F(ApplicationTest, AutoQuitQuitsWhenTheLastWindowCloses)
{
    app->raiseOpen();
    auto* a = Window::create<JournalWindow>(QStringLiteral("a"));
    auto* b = Window::create<JournalWindow>(QStringLiteral("b"));
    b->close();
    // Automatic quitting is still off here, and a is still open.
    EXPECT_FALSE(app->hasQuit());
    app->setAutoQuit(true);
    // Now a is the last window, and its closing alone must end the application, with no call to
    // quit.
    a->close();
    EXPECT_TRUE(app->hasQuit());
}

TEST_F(ApplicationTest, FrontWindowFollowsShowingAndClosing)
{
    app->raiseOpen();
    auto* a = Window::create<JournalWindow>(QStringLiteral("a"));
    auto* b = Window::create<JournalWindow>(QStringLiteral("b"));
    EXPECT_EQ(app->frontWindow(), b);
    a->showInFront();
    EXPECT_EQ(app->frontWindow(), a);
    EXPECT_EQ(app->windows(), QList<Window*>({a, b}));
    a->hide();
    // Hiding the front window hands its place to the next visible one.
    EXPECT_EQ(app->frontWindow(), b);
    b->close();
    // Window a still exists but is hidden, and a hidden window does not count as the front one.
    EXPECT_EQ(app->frontWindow(), nullptr);
}

} // namespace
