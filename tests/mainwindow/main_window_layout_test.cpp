// The main window's layout: its members, their places in window coordinates at the
// designed 600 x 421 and after a resize to 900 x 700, texts, fonts, lists, pages, timers, states and
// the keyboard focus order.
#include "support/main_window_fixture.h"

#include "toolbox/layout_fonts.h"
#include "platform/anchor_layout.h"
#include "platform/canvas.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/page_panel.h"
#include "platform/progress_wheel.h"
#include "platform/timer.h"
#include "platform/window_splitter.h"
#include "service/authorization_shell.h"
#include "toolbox/linking_static_text.h"
#include "toolbox/list_box_popup.h"
#include "toolbox/mac_lock_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <map>
#include <set>

using namespace window_test;

namespace {

// Checks the main window against tables of what its layout should be: where each control stands,
// what contains it, what it shows, and how focus moves. Every test makes its window with build(),
// directly or through open(); build() leaves the Open events pending, and tests that need a shown
// window or a resize call open(). placeOf finds a control by its member name and gives its
// rectangle in window coordinates, and text turns rectangles into strings so that a mismatch
// prints readable numbers. kPlaces serves both the designed and the resized check.
void PrintRect(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

// One row of kPlaces; the name is looked up through MainConfig::member, so it has to be one that
// this lookup knows.
struct Place {
    const char* name;
    QRect designed; // at 600 x 421, as laid out
    QRect resized;  // after the window has become 900 x 700
};

// The 44 controls. Resized: dw = 300, dh = 279. Locked right or bottom edges move or stretch with
// their container; DetailsCanvas is re-centred in the pane; OverlayCanvas follows shareList and
// shareListWheel is centred in the window.
const Place kPlaces[] = {
    {"shareList", {20, 90, 560, 120}, {20, 90, 860, 399}},
    {"serverDetailsBox", {20, 14, 560, 64}, {20, 14, 560, 64}},
    {"MacLockButton1", {27, 38, 33, 33}, {27, 38, 33, 33}},
    {"statusWheel", {77, 55, 16, 16}, {77, 55, 16, 16}},
    {"saveAllButton", {462, 55, 100, 18}, {462, 55, 100, 18}},
    {"sambaMasterSwitch", {100, 55, 68, 18}, {100, 55, 68, 18}},
    {"StatusNSImage", {77, 55, 16, 16}, {77, 55, 16, 16}},
    {"Label4", {78, 37, 80, 16}, {78, 37, 80, 16}},
    {"Label1", {178, 37, 80, 16}, {178, 37, 80, 16}},
    {"Label2", {299, 39, 80, 16}, {299, 39, 80, 16}},
    {"netbiosNameF", {178, 55, 109, 18}, {178, 55, 109, 18}},
    {"descriptionF", {299, 55, 151, 18}, {299, 55, 151, 18}},
    {"sharedDriveDetailsBox", {20, 222, 309, 179}, {20, 501, 609, 179}},
    {"SharedDriveDetailsPane", {20, 237, 309, 164}, {20, 516, 609, 164}},
    {"Label5", {27, 244, 299, 136}, {27, 523, 599, 136}},
    {"shareDetailsButton", {239, 376, 80, 18}, {539, 655, 80, 18}},
    {"shareDetailsCancelButton", {37, 376, 80, 18}, {37, 655, 80, 18}},
    {"shareDetailsButton1", {239, 376, 80, 18}, {539, 655, 80, 18}},
    {"advShareConfigList", {27, 243, 292, 121}, {27, 522, 592, 121}},
    {"shareDetailsCancelButton1", {37, 376, 127, 18}, {37, 655, 127, 18}},
    {"advServerConfigList", {27, 243, 292, 121}, {27, 522, 592, 121}},
    {"shareDetailsButton11", {239, 376, 80, 18}, {539, 655, 80, 18}},
    {"DetailsCanvas", {20, 237, 309, 114}, {170, 516, 309, 114}},
    {"ShareDescriptionField", {140, 286, 180, 18}, {290, 565, 180, 18}},
    {"shareReadOnlyCheckbox", {138, 326, 182, 18}, {288, 605, 182, 18}},
    {"shareGuestCheckbox", {138, 307, 182, 18}, {288, 586, 182, 18}},
    {"Label7", {22, 284, 111, 20}, {172, 563, 111, 20}},
    {"ShareNameField", {140, 264, 180, 18}, {290, 543, 180, 18}},
    {"Label6", {20, 262, 111, 20}, {170, 541, 111, 20}},
    {"selectPathMenu", {140, 243, 180, 18}, {290, 522, 180, 18}},
    {"Label8", {20, 242, 111, 20}, {170, 521, 111, 20}},
    {"advancedSettingsBox", {338, 222, 242, 179}, {638, 501, 242, 179}},
    {"AdvancedPanel", {338, 237, 242, 164}, {638, 516, 242, 164}},
    {"ReInstallButton", {357, 376, 205, 18}, {657, 655, 205, 18}},
    {"AdvancedSettingsButton", {357, 291, 205, 18}, {657, 570, 205, 18}},
    {"AdvancedSharedDetailsButton", {357, 267, 205, 18}, {657, 546, 205, 18}},
    {"AddNewSharedDriveButton", {357, 243, 205, 18}, {657, 522, 205, 18}},
    {"ManageUsersButton", {357, 315, 205, 18}, {657, 594, 205, 18}},
    {"ManageSharedHomesButton", {357, 339, 205, 18}, {657, 618, 205, 18}},
    {"OverlayCanvas", {742, -19, 50, 50}, {20, 90, 860, 399}},
    {"shareListWheel", {-44, 90, 16, 16}, {442, 90, 16, 16}},
    {"WindowSplitter1", {20, 213, 560, 5}, {20, 492, 860, 5}},
    {"donateLabel", {357, 4, 223, 20}, {357, 4, 223, 20}},
    {"updateLabel", {356, 4, 223, 20}, {356, 4, 223, 20}},
};

// Gives the control's rectangle relative to the window's content area, whatever container holds
// it. For a name with no control, be it unknown or that of a timer, it reports a failure and
// returns an empty rectangle, so the caller's loop goes on to the next row.
QRect placeOf(MainConfig* main, const char* name)
{
    auto* widget = qobject_cast<QWidget*>(main->member(QString::fromLatin1(name)));
    if (!widget) {
        ADD_FAILURE() << "no control " << name;
        return {};
    }
    return platform::anchors::windowRect(widget, main->contentArea());
}

// Uses PrintRect's form, so shareList's designed place becomes "(20, 90, 560, 120)".
std::string text(const QRect& r)
{
    std::ostringstream os;
    PrintRect(r, &os);
    return os.str();
}

class MainWindowLayoutTest : public MainWindowTest {};

} // namespace

// Ties three lists together: memberNames(), the window's fields and the object names must agree at
// each position. The 48 are the 44 controls of kPlaces and four members without a place:
// StatusLEDTimer, myShell, tmPoller and KeepAuthAliveTimer.
TEST_F(MainWindowLayoutTest, HoldsTheFortyEightMembersInOrderEachFoundByName)
{
    build();
    const QStringList& names = MainConfig::memberNames();
    // The loop below indexes names up to 47, so a wrong size has to stop the test here.
    ASSERT_EQ(names.size(), 48);
    EXPECT_EQ(names.first(), QStringLiteral("shareList"));
    EXPECT_EQ(names.last(), QStringLiteral("updateLabel"));
    // The order here is the expected order of memberNames(), so a member added to the window needs
    // its entry at the same position, and both counts of 48 changed.
    const QObject* members[] = {
        main->shareList, main->serverDetailsBox, main->MacLockButton1, main->statusWheel, main->saveAllButton,
        main->sambaMasterSwitch, main->StatusNSImage, main->Label4, main->Label1, main->Label2,
        main->netbiosNameF, main->descriptionF, main->sharedDriveDetailsBox, main->SharedDriveDetailsPane,
        main->Label5, main->shareDetailsButton, main->shareDetailsCancelButton, main->shareDetailsButton1,
        main->advShareConfigList, main->shareDetailsCancelButton1, main->advServerConfigList,
        main->shareDetailsButton11, main->DetailsCanvas, main->ShareDescriptionField,
        main->shareReadOnlyCheckbox, main->shareGuestCheckbox, main->Label7, main->ShareNameField, main->Label6,
        main->selectPathMenu, main->Label8, main->advancedSettingsBox, main->AdvancedPanel, main->ReInstallButton,
        main->AdvancedSettingsButton, main->AdvancedSharedDetailsButton, main->AddNewSharedDriveButton,
        main->ManageUsersButton, main->ManageSharedHomesButton, main->StatusLEDTimer, main->myShell,
        main->tmPoller, main->OverlayCanvas, main->shareListWheel, main->WindowSplitter1, main->donateLabel,
        main->KeepAuthAliveTimer, main->updateLabel,
    };
    for (int i = 0; i < 48; ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        // Fatal, because the object name is read through this pointer two lines on.
        ASSERT_NE(members[i], nullptr);
        EXPECT_EQ(main->member(names.at(i)), members[i]);
        EXPECT_EQ(members[i]->objectName(), names.at(i));
    }
    // The content area exists but is not a named member, so the lookup answers null for it.
    EXPECT_EQ(main->member(QStringLiteral("contentArea")), nullptr);
    // A second call finds the same window.
    EXPECT_EQ(MainConfig::instance(), main);
}

// Siblings stack in the order they were made, the later on top: the status light over the status
// wheel, the share list's busy sign over the overlay over the share list. The members sharing a
// container are its children in the table's order.
TEST_F(MainWindowLayoutTest, MembersSharingAContainerAreItsChildrenInTheTablesOrder)
{
    build();
    // Groups the names by their parent; walking memberNames() in order keeps each group in the
    // table's order.
    std::map<QObject*, QStringList> membersOf;
    for (const QString& name : MainConfig::memberNames()) {
        QObject* member = main->member(name);
        ASSERT_NE(member, nullptr) << name.toStdString();
        membersOf[member->parent()].append(name);
    }
    // The window, its content area, the three boxes, four pages of the details pane, the share
    // fields' canvas and the advanced panel's first page.
    ASSERT_EQ(membersOf.size(), 11u);
    for (const auto& [container, members] : membersOf) {
        // Qt keeps children() in the order they were added, and raise() moves a widget to the end,
        // so this order is also the stacking order. Children that are no members, such as a
        // control's inner parts, are left out.
        QStringList children;
        for (QObject* child : container->children()) {
            if (members.contains(child->objectName()))
                children.append(child->objectName());
        }
        EXPECT_EQ(children.join(u' ').toStdString(), members.join(u' ').toStdString())
            << "in " << container->metaObject()->className() << " " << container->objectName().toStdString();
    }
}

// Holds the state that the start-up sequence begins from: build() has run but no Open event, so
// nothing that Open does has touched these values.
TEST_F(MainWindowLayoutTest, ANewInstanceHasItsPropertiesInitialValues)
{
    build();
    EXPECT_FALSE(main->sambaRunning);
    EXPECT_FALSE(main->sambaPresent);
    EXPECT_FALSE(main->sambaInstalled());
    EXPECT_FALSE(main->sambaProperly);
    EXPECT_FALSE(main->sambaWasRunning);
    EXPECT_FALSE(main->dontPrompt);
    EXPECT_FALSE(main->continueShell);
    EXPECT_FALSE(main->newSharedRW);
    EXPECT_FALSE(main->resetConfig);
    EXPECT_EQ(main->selectedSection, 0);
    EXPECT_EQ(main->funcTimer, 0);
    for (const QString* s : {&main->thisUser, &main->thisUserName, &main->shellResults, &main->overlayMsg,
                             &main->currentPath, &main->myHostname, &main->testParmPath})
        EXPECT_TRUE(s->isEmpty());
    EXPECT_TRUE(main->configFile.isNull());
    EXPECT_TRUE(main->newSharedFolder.isNull());
    EXPECT_EQ(main->thisConf, nullptr);
    EXPECT_EQ(main->thisFullConf, nullptr);
    EXPECT_EQ(main->confParameters, nullptr);
    EXPECT_EQ(main->selectedShareDict, nullptr);
    EXPECT_FALSE(main->isDocumentModified());
}

TEST_F(MainWindowLayoutTest, SambaInstalledTrueMakesTheShareListTakeDropsAndFalseWithdrawsNothing)
{
    build();
    EXPECT_FALSE(main->shareList->acceptDrops());
    main->setSambaInstalled(false);
    EXPECT_FALSE(main->sambaInstalled());
    EXPECT_FALSE(main->shareList->acceptDrops());
    main->setSambaInstalled(true);
    EXPECT_TRUE(main->sambaInstalled());
    EXPECT_TRUE(main->shareList->acceptDrops());
    main->setSambaInstalled(false);
    EXPECT_FALSE(main->sambaInstalled());
    // Setting false again changes the flag alone: the list goes on taking drops, so code that
    // handles a drop cannot take it as a sign that sambaInstalled() is true.
    EXPECT_TRUE(main->shareList->acceptDrops());
}

TEST_F(MainWindowLayoutTest, WindowSettings)
{
    build();
    EXPECT_EQ(main->contentSize(), QSize(600, 421));
    // The least height is 400 though the window is made 421 high, so the user can take at most 21
    // off the designed height.
    EXPECT_EQ(main->contentArea()->minimumSize(), QSize(600, 400));
    EXPECT_EQ(main->contentArea()->maximumSize(), QSize(32000, 32000));
    EXPECT_EQ(main->frame(), platform::Window::Frame::Document);
    // Read before the Open events run; the {AppName} and # parts are expected literally at this
    // point.
    EXPECT_EQ(main->title(), QStringLiteral("{AppName} - #ManageSambaandSambaSharedDrives"));
    const Qt::WindowFlags flags = main->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    // The user cannot make it smaller than 600 x 400.
    open();
    // Both sides ask for less than the minimum, 500 against 600 and 300 against 400, so both are
    // raised to it; the check follows processEvents() so that pending resize events are done.
    main->setContentSize(500, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->contentSize(), QSize(600, 400));
}

// Looks at the window before it opens, because the designed places of OverlayCanvas and
// shareListWheel lie outside the content area, at x = 742 and x = -44, and later layout moves them
// over the list.
TEST_F(MainWindowLayoutTest, EveryControlAtItsDesignedPlace)
{
    build();
    ASSERT_FALSE(main->isOpened());
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(text(placeOf(main, p.name)), text(p.designed));
    }
}

// Runs one window through three sizes: larger, one pixel wider than designed, and back. Coming
// back must leave no rounding drift in the locked controls.
TEST_F(MainWindowLayoutTest, ResizingMovesAndStretchesTheLockedControlsOnly)
{
    open();
    ASSERT_TRUE(main->isOpened());
    // From 600 x 421 the width grows by 300 and the height by 279. shareList stretches both ways:
    // 560 + 300 = 860 and 120 + 279 = 399. The lower boxes move down: 222 + 279 = 501.
    // DetailsCanvas keeps its width of 309 in a pane now 609 wide, so it starts (609 - 309) / 2 =
    // 150 into it, at 20 + 150 = 170.
    main->setContentSize(900, 700);
    QCoreApplication::processEvents();
    ASSERT_EQ(main->contentSize(), QSize(900, 700));
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(text(placeOf(main, p.name)), text(p.resized));
    }
    // The wheel's centre uses truncating division: 601 wide gives (601 - 16) / 2 = 292.
    main->setContentSize(601, 421);
    QCoreApplication::processEvents();
    EXPECT_EQ(placeOf(main, "shareListWheel").left(), 292);
    // Back to the designed size: every locked control is at its designed place again.
    main->setContentSize(600, 421);
    QCoreApplication::processEvents();
    for (const Place& p : kPlaces) {
        // These two do not return to their designed places outside the window, so they are checked
        // on their own below.
        if (QByteArray(p.name) == "OverlayCanvas" || QByteArray(p.name) == "shareListWheel")
            continue;
        SCOPED_TRACE(p.name);
        EXPECT_EQ(text(placeOf(main, p.name)), text(p.designed));
    }
    // The overlay now has shareList's own rectangle, and the wheel stands at (600 - 16) / 2 = 292
    // with shareList's top of 90.
    EXPECT_EQ(text(placeOf(main, "OverlayCanvas")), text(QRect(20, 90, 560, 120)));
    EXPECT_EQ(text(placeOf(main, "shareListWheel")), text(QRect(292, 90, 16, 16)));
}

// Checks the direct parent of each control, since a control put on the wrong page could stand at
// the right place and yet show at the wrong time.
TEST_F(MainWindowLayoutTest, ContainersAndPages)
{
    build();
    const auto parentIs = [&](QWidget* child, QWidget* parent) { EXPECT_EQ(child->parentWidget(), parent); };
    QWidget* content = main->contentArea();
    // The explicit list type is needed because the members are pointers to different widget
    // classes, from which no common type is deduced.
    for (QWidget* c : std::initializer_list<QWidget*>{main->shareList, main->serverDetailsBox,
                                                      main->sharedDriveDetailsBox, main->advancedSettingsBox,
                                                      main->OverlayCanvas, main->shareListWheel,
                                                      main->WindowSplitter1, main->donateLabel, main->updateLabel})
        parentIs(c, content);
    for (QWidget* c : std::initializer_list<QWidget*>{main->MacLockButton1, main->statusWheel, main->saveAllButton,
                                                      main->sambaMasterSwitch, main->StatusNSImage, main->Label4,
                                                      main->Label1, main->Label2, main->netbiosNameF,
                                                      main->descriptionF})
        parentIs(c, main->serverDetailsBox);
    platform::PagePanel* pane = main->SharedDriveDetailsPane;
    parentIs(pane, main->sharedDriveDetailsBox);
    // Page 0 holds the help text, page 1 the share's basic fields, page 2 its advanced parameters,
    // page 3 the server's parameters, and page 4 is empty; value() is the page shown, 0 at first.
    EXPECT_EQ(pane->panelCount(), 5);
    EXPECT_EQ(pane->value(), 0);
    parentIs(main->Label5, pane->page(0));
    for (QWidget* c : std::initializer_list<QWidget*>{main->DetailsCanvas, main->shareDetailsButton,
                                                      main->shareDetailsCancelButton})
        parentIs(c, pane->page(1));
    for (QWidget* c : std::initializer_list<QWidget*>{main->advShareConfigList, main->shareDetailsButton1,
                                                      main->shareDetailsCancelButton1})
        parentIs(c, pane->page(2));
    for (QWidget* c : std::initializer_list<QWidget*>{main->advServerConfigList, main->shareDetailsButton11})
        parentIs(c, pane->page(3));
    EXPECT_TRUE(pane->page(4)->children().isEmpty());
    // The share fields stand on DetailsCanvas, not on page 1 itself, so centring the canvas moves
    // all of them together, as the 150 added to each x in kPlaces shows.
    for (QWidget* c : std::initializer_list<QWidget*>{main->ShareDescriptionField, main->shareReadOnlyCheckbox,
                                                      main->shareGuestCheckbox, main->Label7, main->ShareNameField,
                                                      main->Label6, main->selectPathMenu, main->Label8})
        parentIs(c, main->DetailsCanvas);
    platform::PagePanel* advanced = main->AdvancedPanel;
    parentIs(advanced, main->advancedSettingsBox);
    // The second page has no children; the six buttons of the group are on page 0.
    EXPECT_EQ(advanced->panelCount(), 2);
    EXPECT_EQ(advanced->value(), 0);
    for (QWidget* c : std::initializer_list<QWidget*>{main->ReInstallButton, main->AdvancedSettingsButton,
                                                      main->AdvancedSharedDetailsButton,
                                                      main->AddNewSharedDriveButton, main->ManageUsersButton,
                                                      main->ManageSharedHomesButton})
        parentIs(c, advanced->page(0));
    EXPECT_TRUE(advanced->page(1)->children().isEmpty());

    // Only the help text shows in the lower left group while page 0 is shown.
    open();
    // isVisible() is true only when every parent is shown too, so these checks need the opened
    // window; the controls expected to be invisible sit on pages that are not the current one.
    EXPECT_TRUE(main->Label5->isVisible());
    EXPECT_FALSE(main->DetailsCanvas->isVisible());
    EXPECT_FALSE(main->advShareConfigList->isVisible());
    EXPECT_FALSE(main->advServerConfigList->isVisible());
    EXPECT_FALSE(main->shareDetailsButton->isVisible());
    EXPECT_TRUE(main->AddNewSharedDriveButton->isVisible());
}

TEST_F(MainWindowLayoutTest, TextsFontsAndLooks)
{
    build();
    EXPECT_EQ(main->serverDetailsBox->title(), QStringLiteral("Server Details"));
    EXPECT_EQ(main->sharedDriveDetailsBox->title(), QStringLiteral("   "));
    EXPECT_EQ(main->advancedSettingsBox->title(), QStringLiteral("Advanced Settings"));
    EXPECT_EQ(main->saveAllButton->text(), QStringLiteral("Save All"));
    EXPECT_EQ(main->sambaMasterSwitch->text(), QStringLiteral("Install"));
    EXPECT_EQ(main->Label4->text(), QStringLiteral("Samba active?"));
    EXPECT_EQ(main->Label1->text(), QStringLiteral("Name"));
    EXPECT_EQ(main->Label2->text(), QStringLiteral("Description"));
    // Only the first line of the longer help text is held fixed.
    EXPECT_TRUE(main->Label5->text().startsWith(QStringLiteral("Click on the list above to see it's details here.\n")));
    EXPECT_TRUE(main->Label5->wordWrap());
    EXPECT_EQ(main->shareDetailsButton->text(), QStringLiteral("Update"));
    EXPECT_EQ(main->shareDetailsCancelButton->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(main->shareDetailsButton1->text(), QStringLiteral("Update"));
    EXPECT_EQ(main->shareDetailsCancelButton1->text(), QStringLiteral("Basic Config"));
    EXPECT_EQ(main->shareDetailsButton11->text(), QStringLiteral("Update"));
    EXPECT_EQ(main->shareReadOnlyCheckbox->text(), QStringLiteral("Read Only (RO)"));
    EXPECT_EQ(main->shareGuestCheckbox->text(), QStringLiteral("Allow Guest"));
    EXPECT_EQ(main->Label7->text(), QStringLiteral("Share Description:"));
    EXPECT_EQ(main->Label6->text(), QStringLiteral("Share Name:"));
    EXPECT_EQ(main->Label8->text(), QStringLiteral("Select Directory:"));
    EXPECT_EQ(main->ReInstallButton->text(), QStringLiteral("Install or Re-Install Samba"));
    EXPECT_EQ(main->AdvancedSettingsButton->text(), QStringLiteral("Advanced Server Configuration"));
    EXPECT_EQ(main->AdvancedSharedDetailsButton->text(), QStringLiteral("Advanced Shared Disk Settings"));
    EXPECT_EQ(main->AddNewSharedDriveButton->text(), QStringLiteral("Add new shared drive"));
    EXPECT_EQ(main->ManageUsersButton->text(), QStringLiteral("Manage Users"));
    EXPECT_EQ(main->ManageSharedHomesButton->text(), QStringLiteral("Create Shared Homes"));
    EXPECT_EQ(main->donateLabel->text(), QStringLiteral("Donate"));
    EXPECT_EQ(main->updateLabel->text(), QStringLiteral("Update Available!"));
    for (QLineEdit* f : {main->netbiosNameF, main->descriptionF, main->ShareDescriptionField, main->ShareNameField}) {
        EXPECT_TRUE(f->text().isEmpty());
        EXPECT_TRUE(f->hasFrame());
        EXPECT_FALSE(f->isReadOnly());
        EXPECT_EQ(f->echoMode(), QLineEdit::Normal);
    }
    EXPECT_EQ(main->selectPathMenu->count(), 0);
    EXPECT_FALSE(main->shareReadOnlyCheckbox->isChecked());
    EXPECT_FALSE(main->shareGuestCheckbox->isChecked());

    // Alignments and looks.
    EXPECT_TRUE(main->Label4->alignment() & Qt::AlignRight);
    // The & picks out the horizontal flag, so any vertical alignment may go with it.
    EXPECT_TRUE(main->Label1->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(main->Label5->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(main->Label6->alignment() & Qt::AlignRight);
    EXPECT_TRUE(main->donateLabel->alignment() & Qt::AlignRight);
    EXPECT_TRUE(main->donateLabel->bold());
    EXPECT_TRUE(main->donateLabel->underline());
    EXPECT_EQ(main->donateLabel->textColor(), QColor(0x33, 0x00, 0xFF));
    EXPECT_TRUE(main->updateLabel->bold());
    EXPECT_TRUE(main->updateLabel->underline());
    EXPECT_EQ(main->updateLabel->textColor(), QColor(0x99, 0x00, 0x00));
    EXPECT_TRUE(main->ReInstallButton->font().italic());
    EXPECT_FALSE(main->AddNewSharedDriveButton->font().italic());
    // findChildren searches the whole tree, so this also covers push buttons that are not named
    // members.
    for (QPushButton* b : main->findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }

    // The font names: SmallSystem is smaller than System; System 10 is the Mac's 10 in 13.
    const QFont system = toolbox::fonts::system();
    const QFont small = toolbox::fonts::smallSystem();
    EXPECT_LT(small.pointSizeF(), system.pointSizeF());
    EXPECT_EQ(main->serverDetailsBox->font().pointSizeF(), system.pointSizeF());
    // The size is a fraction of the system font, not a fixed number: with a system size of 13 it
    // is 10, with 26 it is 20. The factor is applied in floating point, so the comparison allows
    // for rounding.
    EXPECT_DOUBLE_EQ(main->shareList->font().pointSizeF(), system.pointSizeF() * 10 / 13);
    for (QWidget* c : std::initializer_list<QWidget*>{main->saveAllButton, main->Label4, main->netbiosNameF,
                                                      main->Label5, main->advServerConfigList, main->donateLabel,
                                                      main->shareGuestCheckbox, main->selectPathMenu})
        EXPECT_EQ(c->font().pointSizeF(), small.pointSizeF());
}

TEST_F(MainWindowLayoutTest, ListsTheirColumnsAndHeadings)
{
    build();
    platform::ListBox* shares = main->shareList;
    EXPECT_EQ(shares->columnCount(), 4);
    // A number with a star is a share of what the plain widths leave. If 560 were free, 560 - 50 =
    // 510 would be split 7 : 15, about 162 for Name and 348 for Path.
    EXPECT_EQ(shares->columnWidths(), QStringLiteral("7*,15*,25,25"));
    EXPECT_TRUE(shares->hasHeading());
    EXPECT_EQ(shares->heading(0), QStringLiteral("Name"));
    EXPECT_EQ(shares->heading(1), QStringLiteral("Path"));
    EXPECT_EQ(shares->heading(2), QStringLiteral("G"));
    EXPECT_EQ(shares->heading(3), QStringLiteral("RO"));
    EXPECT_EQ(shares->verticalHeader()->defaultSectionSize(), 20);
    EXPECT_EQ(shares->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(shares->rowCount(), 0);
    // Two fixed columns of 25 at the right, the rest shared 7 : 15.
    EXPECT_EQ(shares->actualColumnWidth(2), 25);
    EXPECT_EQ(shares->actualColumnWidth(3), 25);
    for (ListBoxPopup* list : {main->advShareConfigList, main->advServerConfigList}) {
        EXPECT_EQ(list->columnCount(), 3);
        EXPECT_EQ(list->columnWidths(), QStringLiteral("6*,20,4*"));
        EXPECT_TRUE(list->hasHeading());
        EXPECT_EQ(list->heading(0), QStringLiteral("Parameter"));
        // The heading of the narrow middle column is one blank, not an empty string.
        EXPECT_EQ(list->heading(1), QStringLiteral(" "));
        EXPECT_EQ(list->heading(2), QStringLiteral("Value"));
        EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(list->actualColumnWidth(1), 20);
    }
}

TEST_F(MainWindowLayoutTest, InitialStatesAndTimers)
{
    build();
    // Hidden at creation: the two wheels and the update link; the overlay is shown (outside).
    EXPECT_TRUE(main->statusWheel->isHidden());
    EXPECT_TRUE(main->shareListWheel->isHidden());
    EXPECT_TRUE(main->updateLabel->isHidden());
    EXPECT_FALSE(main->OverlayCanvas->isHidden());
    EXPECT_FALSE(main->donateLabel->isHidden());
    // Disabled at creation.
    std::set<QWidget*> disabled = {main->sambaMasterSwitch,      main->netbiosNameF,
                                   main->descriptionF,           main->ReInstallButton,
                                   main->AdvancedSettingsButton, main->AdvancedSharedDetailsButton};
    for (const QString& name : MainConfig::memberNames()) {
        if (auto* w = qobject_cast<QWidget*>(main->member(name))) {
            SCOPED_TRACE(name.toStdString());
            // isEnabledTo looks at the control and its containers up to the content area, not
            // beyond, so the window's own state plays no part.
            EXPECT_EQ(w->isEnabledTo(main->contentArea()), !disabled.count(w));
        }
    }
    EXPECT_FALSE(main->MacLockButton1->Locked()); // laid out unlocked; its Open locks it
    EXPECT_EQ(main->StatusLEDTimer->mode(), platform::Timer::ModeOff);
    EXPECT_EQ(main->StatusLEDTimer->period(), 5000);
    // Of the three timers only this one runs from creation; the other two have their periods set
    // but are off.
    EXPECT_EQ(main->tmPoller->mode(), platform::Timer::ModeMultiple);
    EXPECT_EQ(main->tmPoller->period(), 10);
    EXPECT_TRUE(main->tmPoller->isRunning());
    EXPECT_EQ(main->KeepAuthAliveTimer->mode(), platform::Timer::ModeOff);
    EXPECT_EQ(main->KeepAuthAliveTimer->period(), 270000);
    EXPECT_FALSE(main->myShell->IsLive());
    EXPECT_EQ(main->WindowSplitter1->minBeforeArea(), 60);
    EXPECT_EQ(main->WindowSplitter1->minAfterArea(), 80);
}

// Calls the validator directly with a text and a cursor. It corrects the text rather than refusing
// it: letters become capitals, blanks are dropped and the length ends at 15.
TEST_F(MainWindowLayoutTest, NetbiosNameFieldKeepsItsRuleForWhateverReachesIt)
{
    build();
    const QValidator* mask = main->netbiosNameF->validator();
    ASSERT_NE(mask, nullptr);
    const struct {
        const char* typed;
        // The cursor counts positions in the text: with "my mac" and 3 it stands after the blank;
        // the blank goes, so it ends at 2 in "MYMAC".
        int cursor;
        QValidator::State state;
        const char* shown;
        int shownCursor;
        // The default lets the rows without a loaded name leave this last value out.
        const char* loaded = ""; // what the field shows before, set past the mask as a loaded name is
    } cases[] = {
        {"samba1", 6, QValidator::Acceptable, "SAMBA1", 6},
        {"abcdefghijklmnop", 16, QValidator::Acceptable, "ABCDEFGHIJKLMNO", 15},
        {"my-mac", 6, QValidator::Acceptable, "MY-MAC", 6},
        {"my mac", 3, QValidator::Acceptable, "MYMAC", 2},
        {"", 0, QValidator::Intermediate, "", 0},
        // A loaded name keeps what the mask would refuse; only what is brought in is ruled.
        {"FILE_SRV-x y", 12, QValidator::Acceptable, "FILE_SRV-XY", 11, "FILE_SRV"},
    };
    // In the last row the field already shows FILE_SRV, whose underscore stays; of the added "-x
    // y" the blank is dropped and the letters are raised, which gives 8 + 3 = 11 characters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The validator is off while the loaded text is set, or setText would put it through the
        // same mask. QLineEdit does not own its validator, so mask stays valid and can be set
        // again.
        main->netbiosNameF->setValidator(nullptr);
        main->netbiosNameF->setText(QString::fromUtf8(c.loaded));
        main->netbiosNameF->setValidator(mask);
        // validate() takes both by reference and rewrites them, so each row needs its own copies.
        QString input = QString::fromUtf8(c.typed);
        int pos = c.cursor;
        EXPECT_EQ(mask->validate(input, pos), c.state);
        EXPECT_EQ(input, QString::fromUtf8(c.shown));
        EXPECT_EQ(pos, c.shownCursor);
    }
}

// Follows the chain that the Tab key uses and keeps only the listed controls. Their order differs
// from memberNames(), so it has to be set on purpose and would not come from making the controls
// in table order.
TEST_F(MainWindowLayoutTest, KeyboardFocusFollowsTheTabOrder)
{
    build();
    const std::vector<QWidget*> expected = {
        main->sambaMasterSwitch, main->netbiosNameF, main->descriptionF, main->saveAllButton, main->shareList,
        main->advShareConfigList, main->advServerConfigList, main->shareDetailsCancelButton1,
        main->shareDetailsButton1, main->shareDetailsButton11, main->shareDetailsCancelButton,
        main->shareDetailsButton, main->ShareDescriptionField, main->shareReadOnlyCheckbox,
        main->shareGuestCheckbox, main->ShareNameField, main->selectPathMenu, main->AddNewSharedDriveButton,
        main->AdvancedSharedDetailsButton, main->AdvancedSettingsButton, main->ReInstallButton,
        main->ManageUsersButton, main->ManageSharedHomesButton,
    };
    const std::set<QWidget*> wanted(expected.begin(), expected.end());
    std::vector<QWidget*> chain;
    // The chain is a ring, so the walk can begin at any widget; starting with the first expected
    // one makes the two lists line up.
    QWidget* w = main->sambaMasterSwitch;
    // The step limit ends the walk even when too few wanted controls are in the ring.
    for (int i = 0; i < 1000 && chain.size() < expected.size(); ++i) {
        // Containers, labels and inner parts such as scroll bars also stand in the chain and are
        // passed over.
        if (wanted.count(w))
            chain.push_back(w);
        w = w->nextInFocusChain();
    }
    // Fatal, because the loop below indexes chain by the expected size.
    ASSERT_EQ(chain.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(chain[i]->objectName(), expected[i]->objectName()) << "at " << i;
    // The canvases, the lock button and the labels take no focus.
    for (QWidget* c : std::initializer_list<QWidget*>{main->StatusNSImage, main->DetailsCanvas, main->OverlayCanvas,
                                                      main->MacLockButton1, main->Label4, main->donateLabel})
        EXPECT_FALSE(c->focusPolicy() & Qt::TabFocus);
}
