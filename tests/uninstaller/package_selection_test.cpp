// The selection rules of the uninstaller as one table: from an opening state, a sequence of clicks,
// and the ticked and disabled boxes and the state of "All Installed" that follow.
#include "uninstaller/package_selection.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using uninstaller::Box;
using uninstaller::PackageSelection;
using All = PackageSelection::AllState;

// Drives PackageSelection through rows of clicks and compares the whole state that results. Each
// row opens a fresh selection with the packages MacPorts manages, clicks its boxes in order, then
// reads back the ticked boxes, the disabled ones and the state of "All Installed". Two separate
// tests cover what the rows cannot: the effect of Shift at the opening and the order in which
// packages are removed.
struct RuleCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    QList<Box> managed; // packages MacPorts manages when the sheet opens
    QList<Box> clicks;
    // Compared as a list, order included: captions stand in the order of kAllBoxes, packages
    // before the extras, not in the order of the clicks.
    QStringList ticked;   // captions of the ticked boxes ("All Installed" by its state below)
    QStringList disabled; // captions of the disabled boxes
    All all;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; } // the case's name, not its bytes

// Takes the query as a pointer to member, so one walk serves both lists: ticked with true gives
// the ticked boxes, enabled with false the disabled ones.
QStringList captionsWhere(const PackageSelection& s, bool (PackageSelection::*test)(Box) const, bool wanted)
{
    QStringList found;
    for (Box box : uninstaller::kAllBoxes) {
        // "All Installed" has three states, which a list of captions cannot show, so it is left
        // out here and checked through allInstalled().
        if (box != Box::AllInstalled && (s.*test)(box) == wanted)
            found << uninstaller::caption(box);
    }
    return found;
}

const QStringList kExtras = {"Installer files", "smb.conf", "launchctl files"};
// Must stay above kCases, which copies these lists while it is initialised; within one file that
// happens from top to bottom.
const QStringList kPackages = {"samba", "cyrus-sasl2", "libiconv", "openssl", "popt", "zlib", "gettext", "expat", "ncurses"};

// A tick goes up to the packages that depend on the box and locks them: Zlib ticks samba,
// cyrus-sasl2 and openssl and disables all three. A second click unticks zlib alone; the three
// stay ticked, cyrus-sasl2 and openssl can be clicked again and samba stays locked. With nothing
// managed, the sheet opens with "All Installed" ticked but no package ticked, so the first click
// on it clears the extras and only the second ticks every box.
const RuleCase kCases[] = {
    {"OpensWithAllInstalledTickedAndNoPackage", {}, {}, {"Installer files", "launchctl files"}, {}, All::Ticked},
    {"ZlibTicksAndLocksItsChain", {}, {Box::Zlib},
     {"samba", "cyrus-sasl2", "openssl", "zlib", "Installer files", "launchctl files"},
     {"samba", "cyrus-sasl2", "openssl"}, All::Mixed},
    {"ZlibUntickedFreesOnlyItsOwnDependants", {}, {Box::Zlib, Box::Zlib},
     {"samba", "cyrus-sasl2", "openssl", "Installer files", "launchctl files"}, {"samba"}, All::Unticked},
    {"ExpatUntickedFreesOnlyGettext", {}, {Box::Expat, Box::Expat},
     {"samba", "popt", "gettext", "Installer files", "launchctl files"}, {"samba", "popt"}, All::Unticked},
    {"AnUntickFreesABoxOtherTicksStillHold", {}, {Box::Popt, Box::CyrusSasl2, Box::CyrusSasl2, Box::Samba, Box::Popt},
     {"Installer files", "launchctl files"}, {}, All::Unticked},
    {"AllInstalledClickedFromItsOpeningTickUnticksTheExtras", {}, {Box::AllInstalled}, {}, {}, All::Unticked},
    {"AllInstalledTicksEveryBoxAndLocksThePackages", {}, {Box::AllInstalled, Box::AllInstalled},
     kPackages + kExtras, kPackages, All::Ticked},
    {"AllInstalledFromMixedTicksEverything", {}, {Box::Zlib, Box::AllInstalled}, kPackages + kExtras, kPackages, All::Ticked},
    {"ExtrasChangeAloneUnderAllInstalled", {}, {Box::AllInstalled, Box::AllInstalled, Box::SmbConf},
     kPackages + QStringList{"Installer files", "launchctl files"}, kPackages, All::Ticked},
    {"AllInstalledUntickedClearsEverything", {}, {Box::AllInstalled, Box::AllInstalled, Box::AllInstalled}, {}, {}, All::Unticked},
    // MacPorts' packages stay unticked and disabled whatever the rules do around them.
    {"MacPortsPackageOpensUntickedAndLocked", {Box::Samba}, {}, {"Installer files", "launchctl files"},
     {"samba"}, All::Unticked},
    {"MacPortsPackageIsNoDependantToTick", {Box::Samba}, {Box::Popt}, {"popt", "Installer files", "launchctl files"},
     {"samba"}, All::Mixed},
    {"MacPortsPackageIsNotFreedByAnUntick", {Box::Samba}, {Box::Popt, Box::Popt}, {"Installer files", "launchctl files"},
     {"samba"}, All::Unticked},
    {"MacPortsPackageIsLeftOutOfACascade", {Box::Samba, Box::CyrusSasl2}, {Box::Zlib},
     {"openssl", "zlib", "Installer files", "launchctl files"}, {"samba", "cyrus-sasl2", "openssl"}, All::Mixed},
    {"MacPortsPackagesAreLeftOutOfAllInstalled", {Box::Zlib, Box::Samba}, {Box::AllInstalled},
     {"cyrus-sasl2", "libiconv", "openssl", "popt", "gettext", "expat", "ncurses", "Installer files", "smb.conf",
      "launchctl files"},
     {"samba", "cyrus-sasl2", "libiconv", "openssl", "popt", "zlib", "gettext", "expat", "ncurses"}, All::Ticked},
    {"MacPortsPackagesStayLockedWhenAllInstalledClears", {Box::Zlib}, {Box::AllInstalled, Box::AllInstalled}, {},
     {"zlib"}, All::Unticked},
    // "All Installed" opens disabled with MacPorts packages (no Shift): clicking it does nothing.
    {"DisabledBoxTakesNoClick", {Box::Ncurses}, {Box::Ncurses}, {"Installer files", "launchctl files"},
     {"ncurses"}, All::Unticked},
};

class SelectionRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(SelectionRules, ClicksLeadToTheExpectedBoxes)
{
    const RuleCase& c = GetParam();
    PackageSelection selection;
    // Shift held, so that "All Installed" can be clicked with MacPorts packages too.
    selection.open(c.managed, /*shiftHeld=*/true);
    // Order matters, as a click on a disabled box is ignored. In the row Popt, CyrusSasl2,
    // CyrusSasl2, Samba, Popt, the first click locks samba; unticking cyrus-sasl2 frees it
    // although popt is still ticked, so the fourth click can untick it.
    for (Box box : c.clicks)
        selection.click(box);
    EXPECT_EQ(captionsWhere(selection, &PackageSelection::ticked, true), c.ticked);
    EXPECT_EQ(captionsWhere(selection, &PackageSelection::enabled, false), c.disabled);
    EXPECT_EQ(selection.allInstalled(), c.all);
    // Holds for every row: a package that MacPorts manages must not reach the removal list,
    // whatever was clicked.
    for (Box box : selection.packagesToRemove())
        EXPECT_FALSE(selection.managedByMacPorts(box)) << uninstaller::caption(box).toStdString();
}

// Names each test after its row, so a failure shows the rule that broke instead of an index.
INSTANTIATE_TEST_SUITE_P(Table, SelectionRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SelectionOpening, AllInstalledIsDisabledWithMacPortsUnlessShiftIsHeld)
{
    for (const bool shift : {false, true}) {
        PackageSelection selection;
        selection.open({Box::Ncurses}, shift);
        // Shift decides only whether the box can be clicked; its state is Unticked both ways,
        // unlike the Ticked opening with nothing managed.
        EXPECT_EQ(selection.enabled(Box::AllInstalled), shift);
        EXPECT_EQ(selection.allInstalled(), All::Unticked);
    }
}

TEST(SelectionRemoval, PackagesGoInTableOrderWhateverTheClickOrder)
{
    PackageSelection selection;
    selection.open({}, false);
    // Clicked from the end of the table towards its start, so a list kept in click order would
    // fail.
    for (Box box : {Box::Ncurses, Box::Expat, Box::Zlib})
        selection.click(box);
    QStringList receipts;
    for (Box box : selection.packagesToRemove())
        receipts << uninstaller::receiptOf(box);
    // Three clicks give eight receipts, as the dependants come along; libiconv is missing because
    // none of the three ticks it. Dependants stand before what they need: samba first, openssl
    // before zlib, gettext before expat. The receipt of samba ends in samba3, unlike its caption.
    EXPECT_EQ(receipts, (QStringList{"org.macports.samba3", "org.macports.cyrus-sasl2", "org.macports.openssl",
                                     "org.macports.popt", "org.macports.zlib", "org.macports.gettext",
                                     "org.macports.expat", "org.macports.ncurses"}));
}

} // namespace
