// The lock button: its picture states through hover, press, drag and release, Action, Locked and the
// animated toggle, and where its pictures and sounds come from.
#include "toolbox/mac_lock_button.h"

#include "platform/special_folder.h"
#include "support/gui_events.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Notes the state of every paint.
class RecordingLockButton : public MacLockButton {
public:
    using MacLockButton::MacLockButton;
    // One entry per paint, in order, so a missing, doubled or misplaced repaint shows up as a
    // different list.
    QList<int> painted;

protected:
    void paint(platform::Graphics& g) override
    {
        // Read before the base class draws, so it is the state this very paint was made for.
        painted.append(LockState());
        MacLockButton::paint(g);
    }
};

struct LockFixture : ::testing::Test {
    void SetUp() override
    {
        platform::setExecutableFileForTesting(VELMO_BUNDLE_DIR "/Contents/MacOS/Velmo");
        button = new RecordingLockButton(&window);
        button->setGeometry(27, 38, 33, 33);
        // Notes state and side at the moment of the call, which shows whether the action comes
        // before or after the button returns to rest.
        button->onAction = [this] {
            actionStates.append(button->LockState());
            actionLocked.append(button->Locked());
            if (toggleInAction)
                button->ToggleAnimated();
        };
        window.show();
        QApplication::processEvents(); // exposed: repaints are drawn at once from now on
        // Drops the paints caused by showing the window, so each test sees just its own.
        button->painted.clear();
    }
    void TearDown() override { platform::setExecutableFileForTesting({}); }

    QWidget window;
    RecordingLockButton* button = nullptr;
    QList<int> actionStates;
    QList<bool> actionLocked;
    bool toggleInAction = false;
};

// Both ends are included and it counts either way: range(15, 0) gives sixteen states from 15 down
// to 0.
QList<int> range(int from, int to)
{
    QList<int> states;
    for (int s = from; from <= to ? s <= to : s >= to; s += from <= to ? 1 : -1)
        states.append(s);
    return states;
}

} // namespace

TEST_F(LockFixture, NewButtonIsLockedAndPaintsTheLockedPicture)
{
    EXPECT_TRUE(button->Locked());
    EXPECT_EQ(button->LockState(), 0);
    EXPECT_TRUE(MacLockButton::LockPicturePath(0).endsWith("LockButton/Lock_Locked State.png"));
    const QImage drawn = button->grab().toImage();
    const platform::PictureRef picture = MacLockButton::LockPicture(0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(drawn.pixelColor(16, 20), picture->pixelColor(16, 20));
    // The valid states run from -2 to 18. At rest the button is 0 when locked and 16 when
    // unlocked; the states outside the span have an empty path.
    for (int state = -2; state <= 18; ++state)
        EXPECT_TRUE(MacLockButton::LockPicture(state)) << state;
    EXPECT_EQ(MacLockButton::LockPicturePath(19), "");
    EXPECT_EQ(MacLockButton::LockPicturePath(-3), "");
}

// Locked, the pointer switches between 0 and -1. Unlocked, it must not even cause a repaint, hence
// the empty list.
TEST_F(LockFixture, HoverChangesOnlyTheLockedSide)
{
    testing_gui::enter(button);
    EXPECT_EQ(button->LockState(), -1);
    testing_gui::leave(button);
    EXPECT_EQ(button->LockState(), 0);
    button->setLocked(false);
    button->painted.clear();
    testing_gui::enter(button);
    testing_gui::leave(button);
    EXPECT_EQ(button->LockState(), 16);
    EXPECT_TRUE(button->painted.isEmpty());
}

// The handler sees -2, so Action is raised before the button goes back to 0. Locked stays true
// because changing sides is left to the handler.
TEST_F(LockFixture, ClickRaisesActionInThePressedLookAndDoesNotToggle)
{
    testing_gui::press(button, {10, 10});
    testing_gui::release(button, {10, 10});
    EXPECT_EQ(actionStates, QList<int>{-2});
    EXPECT_EQ(actionLocked, QList<bool>{true});
    EXPECT_EQ(button->painted, (QList<int>{-2, 0}));
    EXPECT_TRUE(button->Locked());
}

TEST_F(LockFixture, DragOffAndReleaseOutsideRaisesNothing)
{
    testing_gui::press(button, {10, 10});
    testing_gui::drag(button, {40, 10});
    testing_gui::release(button, {40, 10});
    // Pressed, dragged off, released: at 33 pixels wide, x = 40 is outside. The unlocked side
    // below runs through its own states 17, 18 and 16.
    EXPECT_EQ(button->painted, (QList<int>{-2, -1, 0}));
    button->setLocked(false);
    button->painted.clear();
    testing_gui::press(button, {10, 10});
    testing_gui::drag(button, {10, -4});
    testing_gui::release(button, {10, -4});
    EXPECT_EQ(button->painted, (QList<int>{17, 18, 16}));
    EXPECT_TRUE(actionStates.isEmpty());
}

// While the button is held, leaving shows -1 rather than 0, and coming back restores the pressed
// state. The resting state returns with the release.
TEST_F(LockFixture, LeavingWhilePressedKeepsTheRolloverLook)
{
    testing_gui::press(button, {10, 10});
    testing_gui::leave(button);
    EXPECT_EQ(button->LockState(), -1);
    testing_gui::enter(button);
    EXPECT_EQ(button->LockState(), -2);
    testing_gui::release(button, {10, 10});
    EXPECT_EQ(button->LockState(), 0);
}

TEST_F(LockFixture, ReleaseEdges)
{
    // The button spans x = 0 to 32, so 32 and 0 raise the action while 33 and -1 do not. Unlike
    // the link label, a position equal to the width is outside.
    const struct {
        int x;
        bool action;
    } cases[] = {{button->width() - 1, true}, {button->width(), false}, {-1, false}, {0, true}};
    for (const auto& c : cases) {
        // The fixture's handler keeps appending, so the list must be emptied for each case.
        actionStates.clear();
        testing_gui::press(button, {5, 5});
        testing_gui::release(button, {c.x, 5});
        EXPECT_EQ(!actionStates.isEmpty(), c.action) << c.x;
    }
}

TEST_F(LockFixture, ToggleInTheActionHandlerAnimatesBothWays)
{
    toggleInAction = true;
    testing_gui::press(button, {10, 10});
    testing_gui::release(button, {10, 10});
    // The toggle starts by painting 0 and ends on 16. Nothing follows, so the release must not
    // paint a resting state again after the handler has changed sides.
    EXPECT_EQ(button->painted, QList<int>{-2} + range(0, 16));
    EXPECT_FALSE(button->Locked());

    button->painted.clear();
    button->ToggleAnimated();
    // Starts at 15 because 16 is already on screen, and finishes on the locked resting state.
    EXPECT_EQ(button->painted, range(15, 0));
    EXPECT_TRUE(button->Locked());
}

TEST_F(LockFixture, SettingLockedJumpsToTheRestingStateWithoutFrames)
{
    // Setting the side the button is already on paints nothing.
    button->setLocked(true);
    EXPECT_TRUE(button->painted.isEmpty());
    testing_gui::enter(button);
    button->painted.clear();
    button->setLocked(false);
    // One paint straight from the hover state to 16, with none of the states between; the repeated
    // call below adds no second one.
    EXPECT_EQ(button->painted, QList<int>{16});
    EXPECT_FALSE(button->Locked());
    button->setLocked(false);
    EXPECT_EQ(button->painted, QList<int>{16});
}

TEST(MacLockButtonFiles, SystemPicturesAndSoundsComeFirst)
{
    QTemporaryDir root;
    // Moves the system folder under the temporary one, so the test decides which files are found
    // there.
    qputenv("VELMO_ROOT", root.path().toUtf8());
    platform::setExecutableFileForTesting(VELMO_BUNDLE_DIR "/Contents/MacOS/Velmo");
    const QString system = MacLockButton::SystemResourcesFolder();
    // Must hold before anything is created, or the following lines would write outside the
    // temporary folder.
    ASSERT_TRUE(system.startsWith(root.path()));
    ASSERT_TRUE(QDir().mkpath(system));
    // Joins folder and name directly, which relies on the folder path ending in a separator. A
    // failed ASSERT leaves just this lambda.
    const auto touch = [&](const QString& name, const QByteArray& content = "x") {
        QFile file(system + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };

    // Nothing in the system folder: the bundle's own pictures, no sounds.
    EXPECT_TRUE(MacLockButton::LockPicturePath(5).contains("LockButton/Lock_Open Anim 05.png"));
    // The bundle stands in for missing pictures but not for missing sounds.
    EXPECT_FALSE(MacLockButton::LockSoundOpening());

    touch("Lock_Locked State.png");
    // The locked picture alone decides where the whole set comes from. With it present, state 16
    // points to the system folder although no such file exists there, and there is no fallback to
    // the bundle for single pictures.
    EXPECT_EQ(MacLockButton::LockPicturePath(16), system + "Lock_Unlocked State.png");
    EXPECT_FALSE(MacLockButton::LockPicture(16)); // missing there
    EXPECT_FALSE(MacLockButton::LockPicture(0));  // there but not a picture
    // With both kinds present tif wins over png, and the ending applies to the other states as
    // well.
    touch("Lock_Locked State.tif");
    EXPECT_EQ(MacLockButton::LockPicturePath(-2), system + "Lock_Locked State_Pressed.tif");

    // The length is given because the text holds NUL bytes: 4 + 4 + 4 = 12. The literal is split
    // because the A of AIFF is a hex digit and would otherwise be read as part of the \x10 escape.
    touch("lockOpening.aif", QByteArray("FORM\0\0\0\x10" "AIFF", 12));
    touch("lockClosing.aif", "not a sound");
    EXPECT_TRUE(MacLockButton::LockSoundOpening());
    // The file exists, so the refusal comes from its content.
    EXPECT_FALSE(MacLockButton::LockSoundClosing());

    platform::setExecutableFileForTesting({});
    qunsetenv("VELMO_ROOT");
}

// With neither folder holding the locked picture, the path still names the system folder and ends
// in tif, and toggling must work without anything to draw or play.
TEST(MacLockButtonFiles, WithoutAnyPicturesThePathsEndInTif)
{
    QTemporaryDir root;
    qputenv("VELMO_ROOT", root.path().toUtf8());
    platform::setExecutableFileForTesting(root.path() + "/Elsewhere.app/Contents/MacOS/Velmo");
    EXPECT_EQ(MacLockButton::LockPicturePath(0), MacLockButton::SystemResourcesFolder() + "Lock_Locked State.tif");
    MacLockButton button;
    button.resize(33, 33);
    button.ToggleAnimated(); // silent and without pictures, still ends on the other side
    EXPECT_FALSE(button.Locked());
    platform::setExecutableFileForTesting({});
    qunsetenv("VELMO_ROOT");
}
