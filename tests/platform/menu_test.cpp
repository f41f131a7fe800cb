// Menus built at run time: shortcuts, lookup by name, key equivalents, the Edit and Close items.
#include "app_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace platform;
using namespace platform_test;

namespace {

// Cmd becomes Ctrl and Option becomes Alt, whatever the letter case. A key without a modifier, or
// with an unknown one, gives an empty sequence, so a bad shortcut never turns into a plain "S"
// that would catch typing.
TEST(MenuShortcut, FrameworkFormBecomesThisPlatformsKeys)
{
    struct Case {
        const char* framework;
        QKeySequence expected;
    };
    const Case cases[] = {
        {"Cmd+S", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"Cmd+Option+I", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I)},
        {"Cmd+/", QKeySequence(Qt::CTRL | Qt::Key_Slash)},
        {"Cmd+?", QKeySequence(Qt::CTRL | Qt::Key_Question)},
        {"Cmd+1", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"cmd+m", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"", QKeySequence()},
        {"S", QKeySequence()},
        {"Hyper+S", QKeySequence()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framework);
        EXPECT_EQ(MenuItem::keySequenceFor(QString::fromLatin1(c.framework)), c.expected);
    }
}

TEST(MenuItemTree, ItemsAreFoundByNameAndShowTheirShortcut)
{
    auto bar = makeBar();
    // Names are matched without regard to case, and the item keeps the spelling it was made with.
    EXPECT_EQ(bar->find(QStringLiteral("windowclose"))->name(), QStringLiteral("WindowClose"));
    EXPECT_EQ(bar->find(QStringLiteral("nothing")), nullptr);
    MenuItem* save = bar->find(QStringLiteral("FileSave"));
    EXPECT_EQ(save->parentItem()->name(), QStringLiteral("FileMenu"));
    EXPECT_EQ(save->text(), QStringLiteral("Save"));
    // The shortcut is part of the action's text, after a tab, where Qt menus show it in the
    // shortcut column. The item's own text() stays "Save" without it.
    EXPECT_EQ(save->action()->text(), QStringLiteral("Save\t") + QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
    EXPECT_TRUE(bar->find(QStringLiteral("Sep"))->action()->isSeparator());
    // descendants() lists the items of the second top-level menu in menu order, the order that
    // decides which of two equal shortcuts wins.
    std::vector<QString> order;
    for (MenuItem* item : bar->child(1)->descendants())
        order.push_back(item->name());
    EXPECT_EQ(order, (std::vector<QString>{"WindowClose", "HelpA", "HelpB"}));
    // Only a checked item carries a check mark.
    save->setChecked(true);
    EXPECT_TRUE(save->action()->isCheckable() && save->action()->isChecked());
    save->setChecked(false);
    // Clearing the check also takes checkability away, so no empty check box is left in the menu.
    EXPECT_FALSE(save->action()->isCheckable());
}

// Gives each test an open app with one window and a focused line edit holding "hello", so that a
// key has both a menu and a control that could take it.
class KeyEquivalentTest : public JournalAppTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first, because app is used right after it.
        JournalAppTest::SetUp();
        app->raiseOpen();
        window = Window::create<JournalWindow>(QStringLiteral("w"));
        edit = new QLineEdit(window->contentArea());
        edit->setText(QStringLiteral("hello"));
        edit->show();
        window->activateWindow();
        edit->setFocus();
        // Makes Qt treat the window as active at once, without waiting for the windowing system to
        // grant it.
        QApplication::setActiveWindow(window);
    }
    // Sends the key to the line edit synchronously, so its effects can be checked on the next
    // line. True means that the event was delivered and left accepted.
    bool press(int key, Qt::KeyboardModifiers mods, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, mods, text);
        return QApplication::sendEvent(edit, &event) && event.isAccepted();
    }

    JournalWindow* window = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(KeyEquivalentTest, TheFirstEnabledItemWithTheShortcutIsChosen)
{
    QStringList ran;
    app->addMenuHandler(QStringLiteral("HelpA"), [&] {
        ran << QStringLiteral("A");
        return true;
    });
    app->addMenuHandler(QStringLiteral("HelpB"), [&] {
        ran << QStringLiteral("B");
        return true;
    });
    // "?" is typed with Shift; both items carry Cmd+?; the first in menu order wins.
    press(Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ran, QStringList({"A"}));
    // With the first disabled by the enabling pass, the second answers.
    window->enableStep = [&] { app->menuItem(QStringLiteral("HelpA"))->setEnabled(false); };
    press(Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ran, QStringList({"A", "B"}));
}

TEST_F(KeyEquivalentTest, UnmatchedKeysReachTheControl)
{
    // setText leaves the cursor at the end, so the typed letter is appended.
    press(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("hellox"));
    // Ctrl+Shift+S is not Ctrl+S: a letter's Shift counts.
    int saves = 0;
    // Counts the call and returns true, which reports the command as handled.
    app->addMenuHandler(QStringLiteral("FileSave"), [&] { return ++saves > 0; });
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(saves, 0);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);
}

TEST_F(KeyEquivalentTest, CloseShortcutClosesTheFrontWindow)
{
    // No handler is added for the Close item here, so the closing is the item's own work.
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(window->isClosed());
    // With no window in front the Close item is disabled.
    app->updateMenuItems();
    EXPECT_FALSE(app->menuItem(QStringLiteral("WindowClose"))->isEnabled());
}

// These items need no handler: each names a command such as "selectAll:", and whether it is
// enabled depends on what the focused control can do with it at the moment of the enabling pass.
TEST(EditItems, SendTheirCommandToTheFocusedTextControl)
{
    JournalApp app;
    MenuBar bar;
    auto* edit = bar.append<MenuItem>(QStringLiteral("EditMenu"), QStringLiteral("Edit"));
    auto* selectAll = edit->append<ResponderMenuItem>(QStringLiteral("EditSelectAll"), QStringLiteral("Select All"),
                                                      QStringLiteral("Cmd+A"), QStringLiteral("selectAll:"));
    auto* cut = edit->append<ResponderMenuItem>(QStringLiteral("EditCut"), QStringLiteral("Cut"),
                                                QStringLiteral("Cmd+X"), QStringLiteral("cut:"));
    app.setMenuBar(&bar);
    app.raiseOpen();
    auto* w = Window::create<JournalWindow>(QStringLiteral("w"));
    auto* field = new QLineEdit(w->contentArea());
    field->setText(QStringLiteral("abc"));
    field->show();
    QApplication::setActiveWindow(w);
    field->setFocus();
    // The rest depends on the focus; without it both items would be disabled for the wrong reason.
    ASSERT_EQ(QApplication::focusWidget(), field);

    // Enabled states are brought up to date by this call, so it is repeated after every change to
    // the field.
    app.updateMenuItems();
    EXPECT_TRUE(selectAll->isEnabled());
    EXPECT_FALSE(cut->isEnabled()); // nothing selected
    EXPECT_TRUE(app.chooseMenuItem(selectAll));
    EXPECT_EQ(field->selectedText(), QStringLiteral("abc"));
    // "abc" is still selected from Select All, so being read-only is the one thing that can
    // disable Cut here.
    field->setReadOnly(true);
    app.updateMenuItems();
    EXPECT_FALSE(cut->isEnabled()); // selected but read-only

    field->clearFocus();
    app.updateMenuItems();
    EXPECT_FALSE(selectAll->isEnabled()); // no responder
    // The window goes while app and bar, both locals of this test, still exist.
    delete w;
    flushDeletes();
}

} // namespace
