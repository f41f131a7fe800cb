// The main window's life cycle and start-up: the Open event, the splitter, the
// lock, the close messages with their answers, the saved bounds, and the forced quit.
#include "support/main_window_fixture.h"

#include "toolbox/menu_items.h"
#include "service/forced_quit.h"
#include "platform/anchor_layout.h"
#include "platform/canvas.h"
#include "platform/list_box.h"
#include "platform/progress_wheel.h"
#include "platform/timer.h"
#include "platform/window_splitter.h"
#include "toolbox/mac_lock_button.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <map>

using namespace window_test;
using Button = platform::MessageDialog::Button;

namespace {

// Adds what these tests need beyond the shared fixture: snapshots of the whole window's enabled
// states, and the texts of the two questions that closing can ask. The close tests compare the
// recorded messages with these texts exactly, so a reworded question has to be changed here too.
class MainWindowLifeCycleTest : public MainWindowTest {
protected:
    // The enabled state of every control of the window.
    std::map<QString, bool> enabledStates() const
    {
        // Goes by the window's registered member names, not by its child widgets. A member that is
        // not a widget, such as a timer, fails the cast and is left out.
        std::map<QString, bool> states;
        for (const QString& name : MainConfig::memberNames()) {
            // isEnabledTo() looks at the control and its parents below the content area only. A
            // disabled content area or window would therefore not make every control read as
            // disabled.
            if (auto* w = qobject_cast<QWidget*>(main->member(name)))
                states[name] = w->isEnabledTo(main->contentArea());
        }
        return states;
    }

    // The controls whose enabled state differs between two snapshots.
    static QStringList changed(const std::map<QString, bool>& before, const std::map<QString, bool>& after)
    {
        QStringList names;
        // Walks the names of the first snapshot only, and at() throws if the second lacks one.
        // Both snapshots should come from the same window.
        for (const auto& [name, enabled] : before) {
            if (after.at(name) != enabled)
                names << name;
        }
        // The order is case-sensitive, capitals first, so an expected list has to be written the
        // same way.
        names.sort();
        return names;
    }

    const QString unsavedQuestion = QStringLiteral("Unsaved changes");
    const QString serviceQuestion = QStringLiteral("Samba is not running");
};

} // namespace

TEST_F(MainWindowLifeCycleTest, OpenLocksRunsTheStartUpAndUncovers)
{
    build();
    // Checked between build() and open(): the reinstall button starts disabled and the save button
    // enabled. The opposite states expected below can then only come from the opening.
    ASSERT_EQ(main->ReInstallButton->isEnabled(), false);
    ASSERT_TRUE(main->saveAllButton->isEnabled());
    open();
    EXPECT_TRUE(main->isOpened());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->title(), QStringLiteral("Velmo - Manage Samba and Samba Shared Drives"));
    // Locked: the four controls disabled; the reinstall button usable after the sequence.
    EXPECT_FALSE(main->sambaMasterSwitch->isEnabled());
    EXPECT_FALSE(main->netbiosNameF->isEnabled());
    EXPECT_FALSE(main->descriptionF->isEnabled());
    EXPECT_FALSE(main->saveAllButton->isEnabled());
    EXPECT_TRUE(main->ReInstallButton->isEnabled());
    // The overlay lies over the share list with the loading message, hidden again; the wheel too.
    EXPECT_EQ(main->OverlayCanvas->geometry(), main->shareList->geometry());
    EXPECT_TRUE(main->OverlayCanvas->isHidden());
    EXPECT_EQ(main->overlayMsg, QStringLiteral("Please, wait while the system loads current data\u2026"));
    EXPECT_TRUE(main->statusWheel->isHidden());
    // The status poll repeats every 5000 ms from now on.
    EXPECT_EQ(main->StatusLEDTimer->mode(), platform::Timer::ModeMultiple);
    EXPECT_TRUE(main->StatusLEDTimer->isRunning());
    // The lock button's Open locked it; no sheet, no question, no modified mark.
    EXPECT_TRUE(main->MacLockButton1->Locked());
    EXPECT_TRUE(modalWindows.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(main->isDocumentModified());
    // The accessor answers the same window.
    EXPECT_EQ(MainConfig::instance(), main);
    EXPECT_EQ(MainConfig::existingInstance(), main);
}

TEST_F(MainWindowLifeCycleTest, DonationSheetShownDuringTheStartUpWhenDue)
{
    // Without the stored value the donation sheet is due. It has to go before open(), because the
    // sheet appears during the start-up.
    platform::removeAppValue(QStringLiteral("donated"));
    platform::appSynchronize();
    bool overlayShownDuringSheet = false;
    MainConfig* answeredDuringOpen = nullptr;
    // Runs while the sheet is up, the only moment at which the overlay and the wheel can be seen
    // showing; both are hidden again once open() returns. The hook therefore stores what it sees
    // in locals that are checked afterwards, and closes the sheet itself.
    platform::Window::setModalShownHook([&](platform::Window& shown) {
        modalWindows << QString::fromLatin1(shown.metaObject()->className());
        overlayShownDuringSheet = !main->OverlayCanvas->isHidden() && !main->statusWheel->isHidden();
        // The accessor, called while the first Open event still runs, answers the window being opened.
        answeredDuringOpen = MainConfig::instance();
        shown.close();
    });
    open();
    EXPECT_EQ(modalWindows, QStringList({"DonatePleaW"}));
    EXPECT_TRUE(overlayShownDuringSheet);
    EXPECT_EQ(answeredDuringOpen, main);
    EXPECT_TRUE(main->OverlayCanvas->isHidden());
}

TEST_F(MainWindowLifeCycleTest, MenuHandlersAreTheWindowsOwn)
{
    build();
    for (const char* name : {"FileSaveConfig", "installSambaMenu", "ActionsUninstallSamba", "windowClose",
                             "ActionsStartStopSamba", "ActionsResetConfigFile", "ActionsManageUsers",
                             "ActionsDonate"})
        EXPECT_TRUE(main->hasMenuHandler(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(main->hasMenuHandler(QStringLiteral("itemHelp")));
}

TEST_F(MainWindowLifeCycleTest, EnablingPassSetsAutoQuitAndTheWindowMarks)
{
    open();
    // All three values are set to the opposite of what is expected, so the checks pass only if
    // updateMenuItems() really changes them.
    app->setAutoQuit(false);
    WindowHelpTitle()->setChecked(true);
    WindowMainWindow()->setChecked(false);
    app->updateMenuItems();
    EXPECT_TRUE(app->autoQuit());
    EXPECT_FALSE(WindowHelpTitle()->isChecked());
    EXPECT_TRUE(WindowMainWindow()->isChecked());
}

TEST_F(MainWindowLifeCycleTest, SplitterManagesTheListAboveAndTheBoxesBelow)
{
    open();
    platform::WindowSplitter* bar = main->WindowSplitter1;
    EXPECT_EQ(bar->minBeforeArea(), 150);
    EXPECT_EQ(bar->minAfterArea(), 181);
    EXPECT_EQ(bar->controlsBefore(), QList<QWidget*>({main->shareList}));
    EXPECT_EQ(bar->controlsAfter(), QList<QWidget*>({main->sharedDriveDetailsBox, main->advancedSettingsBox}));
    // The bar stays between 150 from the top and 181 above the bottom (421 - 181 - 5 = 235).
    EXPECT_EQ(bar->lowestPosition(), 150);
    EXPECT_EQ(bar->highestPosition(), 235);
    // A target outside the range is clamped: 0 becomes 150 here, and 1000 becomes 235 further
    // down.
    bar->moveTo(0);
    EXPECT_EQ(bar->position(), 150);
    // The 63 is the bar's upward travel, from 213 to 150. The list loses it (120 - 63 = 57) while
    // the boxes start 63 higher and grow by 63, so their bottom edge stays at 159 + 242 = 401.
    EXPECT_EQ(main->shareList->geometry(), QRect(20, 90, 560, 120 - 63));
    EXPECT_EQ(main->sharedDriveDetailsBox->geometry(), QRect(20, 222 - 63, 309, 179 + 63));
    bar->moveTo(1000);
    EXPECT_EQ(bar->position(), 235);
    // From 150 to 235 the bar travels 85, so the list grows from 57 to 142. The boxes now start at
    // 244 with height 157, and their bottom edge is still 401.
    EXPECT_EQ(main->shareList->geometry(), QRect(20, 90, 560, 142));
    EXPECT_EQ(main->advancedSettingsBox->geometry(), QRect(338, 244, 242, 157));
    // The overlay follows the list at the next resize.
    main->setContentSize(700, 500);
    // Lets pending resize events be handled before the two geometries are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(main->OverlayCanvas->geometry(), main->shareList->geometry());
}

TEST_F(MainWindowLifeCycleTest, LockAndUnlockSwitchExactlyTheFourControls)
{
    open();
    // The window is locked after open(), so this snapshot is the locked state. Comparing whole
    // snapshots also catches a fifth control that changes by mistake, which checking the four
    // alone would miss.
    const auto locked = enabledStates();
    main->unlockEverything();
    const auto unlocked = enabledStates();
    EXPECT_EQ(changed(locked, unlocked),
              QStringList({"descriptionF", "netbiosNameF", "sambaMasterSwitch", "saveAllButton"}));
    // isEnabled() also takes the parents into account, unlike the snapshots, so this shows that
    // the four can really be used.
    for (QWidget* c : std::initializer_list<QWidget*>{main->sambaMasterSwitch, main->netbiosNameF,
                                                      main->descriptionF, main->saveAllButton})
        EXPECT_TRUE(c->isEnabled());
    main->unlockEverything(); // again: nothing changes
    EXPECT_EQ(enabledStates(), unlocked);
    main->lockEverything();
    EXPECT_EQ(enabledStates(), locked);
    main->lockEverything();
    EXPECT_EQ(enabledStates(), locked);
    // The lock touches no property.
    EXPECT_FALSE(main->dontPrompt);
    EXPECT_FALSE(main->isDocumentModified());
}

TEST_F(MainWindowLifeCycleTest, DontPromptClosesWithoutQuestionsAndSavesTheBounds)
{
    open();
    main->dontPrompt = true;
    // Together with the stopped service below, this sets up both reasons for a question, so the
    // empty message list is due to dontPrompt alone.
    main->setDocumentModified(true);
    main->sambaRunning = false;
    // Read before closing, as the reference for the stored position.
    const QRect bounds = main->bounds();
    main->close();
    EXPECT_TRUE(main->isClosed());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(app->hasQuit());
    EXPECT_EQ(platform::copyAppValue(QStringLiteral("EditWindow.Left")).toInt(), bounds.x());
    EXPECT_EQ(platform::copyAppValue(QStringLiteral("EditWindow.Top")).toInt(), bounds.y());
    EXPECT_EQ(platform::copyAppValue(QStringLiteral("EditWindow.Width")).toInt(), 600);
    EXPECT_EQ(platform::copyAppValue(QStringLiteral("EditWindow.Height")).toInt(), 421);
    // The values must have been written out by the close, not just set and left waiting.
    EXPECT_FALSE(platform::appValuesPending());
}

TEST_F(MainWindowLifeCycleTest, NoMarkAndSambaRunningClosesWithoutAQuestion)
{
    open();
    main->sambaRunning = true;
    // Closes through the menu command instead of calling close() directly, so the menu's route to
    // the window is covered as well.
    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("windowClose")));
    EXPECT_TRUE(main->isClosed());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(boundsStored());
}

TEST_F(MainWindowLifeCycleTest, UnsavedChangesQuestionEachAnswer)
{
    // One row per answer. The answers are queued in the order of the questions, and
    // expectedQuestions lists every message in order, including an error raised on the way. The
    // running case queues only the first answer, although two more messages follow it.
    struct Case {
        const char* name;
        std::deque<Button> answers;
        bool sambaRunning;
        QStringList expectedQuestions;
        bool closes;
    };
    const QString unsaved = unsavedQuestion;
    const QString service = serviceQuestion;
    const Case cases[] = {
        // 1: quit without saving: no service question, even with Samba stopped.
        {"quit without saving", {Button::Action}, false, {unsaved}, true},
        // 2: review: the window stays open, with its mark.
        {"review", {Button::Cancel}, false, {unsaved}, false},
        // 3: save and quit: the save, then the service question while Samba is stopped...
        {"save and quit, stopped", {Button::Alternate, Button::Action}, false, {unsaved, service}, true},
        // ... and none while it runs.
        // (Samba cannot start on this machine: after the save its start asks what to do.)
        {"save and quit, running", {Button::Alternate}, true, {unsaved, "Error starting the service", service}, true},
        // No button: on to the service question.
        {"none", {Button::None, Button::Action}, false, {unsaved, service}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bounds left by an earlier case would make boundsStored() true even for a window that
        // stayed open.
        clearBounds();
        messages.clear();
        captions.clear();
        messageParents.clear();
        answers = c.answers;
        // open() has to put an application in here again, since hasQuit() is read from it below.
        app = nullptr;
        open();
        // Set after open(), because a freshly opened window carries no modified mark.
        main->setDocumentModified(true);
        main->sambaRunning = c.sambaRunning;
        main->close();
        EXPECT_EQ(messages, c.expectedQuestions);
        EXPECT_TRUE(answers.empty());
        // Stops the test before first() is called on an empty list.
        ASSERT_FALSE(captions.isEmpty());
        // "&&" on a button shows as "&".
        EXPECT_EQ(captions.first(), QStringList({"Quit Without Saving", "Review Configuration",
                                                 "Save Changes && Quit Application"}));
        EXPECT_EQ(messageParents.first(), main);
        EXPECT_EQ(main->isClosed(), c.closes);
        EXPECT_EQ(app->hasQuit(), c.closes);
        // The bounds are stored exactly when the window closes; a refused close must leave nothing
        // behind.
        EXPECT_EQ(boundsStored(), c.closes);
        if (!c.closes) {
            EXPECT_TRUE(main->isDocumentModified());
        }
        // Renews the fixture by hand so that the next case starts with a fresh window. The SetUp()
        // after the last case is matched by the TearDown() that the test framework calls itself.
        TearDown();
        SetUp();
    }
}

TEST_F(MainWindowLifeCycleTest, SambaStoppedQuestionEachAnswer)
{
    // Only the cancel button keeps the window open. A failed service start still closes it, after
    // one more message.
    struct Case {
        const char* name;
        Button answer;
        bool closes;
        QStringList questions;
    };
    const Case cases[] = {
        {"quit application", Button::Action, true, {serviceQuestion}},
        {"cancel quit", Button::Cancel, false, {serviceQuestion}},
        // Closes whatever the start gave; Samba cannot start on this machine, so the start asks.
        {"start Samba and quit", Button::Alternate, true, {serviceQuestion, "Error starting the service"}},
        {"no button", Button::None, true, {serviceQuestion}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearBounds();
        messages.clear();
        captions.clear();
        answers = {c.answer};
        app = nullptr;
        open();
        main->sambaRunning = false;
        // With no modified mark the unsaved changes question is skipped, and the service question
        // comes first.
        EXPECT_FALSE(main->isDocumentModified());
        main->close();
        EXPECT_EQ(messages, c.questions);
        // Each message records one set of captions, so the error message counts here too. The
        // check also protects first() below.
        ASSERT_EQ(captions.size(), c.questions.size());
        EXPECT_EQ(captions.first(), QStringList({"Quit Application", "Cancel Quit",
                                                 "Start Samba Service for me && Quit application"}));
        EXPECT_EQ(main->isClosed(), c.closes);
        EXPECT_EQ(app->hasQuit(), c.closes);
        EXPECT_EQ(boundsStored(), c.closes);
        TearDown();
        SetUp();
    }
}

TEST_F(MainWindowLifeCycleTest, QuittingTheApplicationAsksTheSameQuestions)
{
    open();
    main->setDocumentModified(true);
    // Cancel is the review button: the window refuses to close, and quit() reports that by
    // returning false.
    answers = {Button::Cancel};
    EXPECT_FALSE(app->quit());
    EXPECT_EQ(messages, QStringList({unsavedQuestion}));
    EXPECT_FALSE(main->isClosed());
    EXPECT_FALSE(boundsStored());

    // The same window is asked again, still marked as modified. Action quits without saving, which
    // also skips the service question.
    answers = {Button::Action};
    EXPECT_TRUE(app->quit());
    EXPECT_TRUE(main->isClosed());
    EXPECT_TRUE(boundsStored());
}

TEST_F(MainWindowLifeCycleTest, WindowOpensAtTheSavedBounds)
{
    // All four values have to be stored before open(), which reads them. The last test shows that
    // a single one is not enough.
    platform::setAppValue(QStringLiteral("EditWindow.Left"), 40);
    platform::setAppValue(QStringLiteral("EditWindow.Top"), 30);
    platform::setAppValue(QStringLiteral("EditWindow.Width"), 700);
    platform::setAppValue(QStringLiteral("EditWindow.Height"), 480);
    platform::appSynchronize();
    open();
    EXPECT_EQ(main->contentSize(), QSize(700, 480));
    EXPECT_EQ(main->bounds(), QRect(40, 30, 700, 480));
    // Controls follow the saved size as they follow any other.
    EXPECT_EQ(main->shareList->geometry(), QRect(20, 90, 660, 179));

    // What it closes at is what the next run opens at.
    main->setContentSize(650, 450);
    // Moves the window to 60, 50 and keeps the size it has just been given.
    main->setGeometry(QRect(QPoint(60, 50), main->size()));
    QCoreApplication::processEvents();
    // Prevents the service question, so the close goes straight through.
    main->sambaRunning = true;
    main->close();
    EXPECT_EQ(platform::copyAppValue(QStringLiteral("EditWindow.Left")).toInt(), 60);
    EXPECT_EQ(platform::copyAppValue(QStringLiteral("EditWindow.Width")).toInt(), 650);
    EXPECT_EQ(platform::copyAppValue(QStringLiteral("EditWindow.Height")).toInt(), 450);
}

TEST_F(MainWindowLifeCycleTest, NoSavedBoundsOpensAtTheDesignedSize)
{
    platform::setAppValue(QStringLiteral("EditWindow.Left"), 40); // incomplete: ignored
    platform::appSynchronize();
    open();
    EXPECT_EQ(main->contentSize(), QSize(600, 421));
}

namespace {
// Thrown by the exit hook in place of ending the process. It carries the status out of
// forcedQuit() and lets the test go on to its checks.
struct ForcedExit {
    int status;
};
} // namespace

TEST_F(MainWindowLifeCycleTest, ForcedQuitClosesWithoutQuestionsAndNeverReturns)
{
    open();
    main->setDocumentModified(true);
    main->sambaRunning = false;
    QList<int> statuses;
    // The hook captures the local list by reference, so the previous hook, returned here, has to
    // be put back before the test ends.
    const service::ExitHook previous = service::setExitHookForTesting([&](int status) {
        statuses << status;
        throw ForcedExit{status};
    });
    bool returned = false;
    try {
        service::forcedQuit();
        // Reached only if forcedQuit() comes back normally, which it must not do.
        returned = true;
    } catch (const ForcedExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
    service::setExitHookForTesting(previous);
    EXPECT_FALSE(returned);
    // Exactly one entry: the exit is requested once, with status 0.
    EXPECT_EQ(statuses, QList<int>({0}));
    // forcedQuit() sets this itself, which is why neither question appears despite the modified
    // mark and the stopped service.
    EXPECT_TRUE(main->dontPrompt);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(main->isClosed());
    EXPECT_TRUE(app->hasQuit());
    EXPECT_TRUE(boundsStored());
}
