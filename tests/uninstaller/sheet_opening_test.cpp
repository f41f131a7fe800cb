// The sheet as it opens: MacPorts asked through its own port program in the host root, the boxes of
// the packages it manages unticked and disabled, its message, and the Shift exception.
#include "uninstaller_host.h"

#include "mainwindow/main_config.h"
#include "uninstaller/macports_ports.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace uninstaller_test {
namespace {

using uninstaller::Box;

// The fixture's message list is compared with this text word for word, so it must match what the
// sheet shows down to the single blank at the join.
const char* const kMacPortsMessage = "There seem to be some packages installed by MacPorts in your system. They "
                                     "have been unselected by default. You should use MacPorts to uninstall them.";

// Each row feeds both sides of the test: ports becomes the port program's answer, while locked
// gives the expected boxes and, by being empty or not, whether MacPorts counts as found.
struct OpeningCase {
    const char* name;
    const char* ports; // installed-ports.txt; empty: no port program at all
    bool shift;
    QList<Box> locked; // package boxes left unticked and disabled
};

void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; } // the case's name, not its bytes

// In CapitalsAndBlanks, ZLIB and the indented samba3 must still match, and the second zlib line
// adds nothing, so two boxes are locked. Their order in locked is free, since the test only asks
// whether a box is contained.
const OpeningCase kOpenings[] = {
    {"NoPortProgram", "", false, {}},
    {"OnlyNcursesw", "ncursesw @5.9_0 (active)\n", false, {Box::Ncurses}},
    {"CapitalsAndBlanks", "ZLIB @1.2.5_0 (active)\n samba3  @3.6.25_0 (active)\nzlib @1.2.3_0\n", false,
     {Box::Samba, Box::Zlib}},
    {"OnlyPortsOutsideTheTable", "gperf @3.0.4_0 (active)\n", false, {}},
    {"ShiftHeld", "ncurses @5.9_0 (active)\nncursesw @5.9_0 (active)\n", true, {Box::Ncurses}},
};

// UninstallerTest is already a test fixture, so only the parameter interface is added to it;
// TestWithParam would bring in a second testing::Test base.
class SheetOpening : public UninstallerTest, public ::testing::WithParamInterface<OpeningCase> {
protected:
    QByteArray macPortsList() const override { return GetParam().ports; }
    bool installsSamba() const override { return false; }
};

TEST_P(SheetOpening, LeavesMacPortsPackagesAlone)
{
    const OpeningCase& c = GetParam();
    // The Shift state is set before openSheet, because the sheet settles its boxes while it opens.
    uninstallw::setShiftStateForTesting([&c] { return c.shift; });
    uninstallw* sheet = openSheet();
    // Ports outside the table do not count as found: gperf alone leaves locked empty, so no
    // message is expected and All Installed stays ticked.
    const bool found = !c.locked.isEmpty();

    for (Box box : uninstaller::kAllBoxes) {
        if (!uninstaller::isPackage(box))
            continue;
        // Package boxes open unticked in every row, even while All Installed is ticked; only the
        // locked ones are disabled as well, and Shift does not free them.
        const QCheckBox* check = sheet->checkBox(box);
        EXPECT_FALSE(check->isChecked()) << check->objectName().toStdString();
        EXPECT_EQ(check->isEnabled(), !c.locked.contains(box)) << check->objectName().toStdString();
    }
    EXPECT_EQ(sheet->allinstc->checkState(), found ? Qt::Unchecked : Qt::Checked);
    // With ncurses found, All Installed is unticked either way, but holding Shift leaves it
    // enabled so that the user can still tick it.
    EXPECT_EQ(sheet->allinstc->isEnabled(), !found || c.shift);
    EXPECT_TRUE(sheet->installedc->isChecked());
    EXPECT_TRUE(sheet->launchctlc->isChecked());
    EXPECT_FALSE(sheet->smbconfc->isChecked());
    EXPECT_TRUE(sheet->removeLabel->text().isEmpty());
    // One message covers all the packages found: two locked boxes still give a list of one.
    EXPECT_EQ(messages, found ? QStringList{kMacPortsMessage} : QStringList{});
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ports, SheetOpening, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MacPortsPortList, NamesTheTablesPackagesOnceEach)
{
    // The result follows the order of first appearance. Quotes, blanks and capitals are ignored,
    // gperf and the empty line are skipped, and ncursesw and ncurses share one box, so the six
    // names give four boxes.
    EXPECT_EQ(uninstaller::packagesManagedByMacPorts("\"zlib\"\n  SAMBA3 \ngperf\nncursesw\nncurses\n\nopenssl"),
              (QList<Box>{Box::Zlib, Box::Samba, Box::Ncurses, Box::Openssl}));
    EXPECT_TRUE(uninstaller::packagesManagedByMacPorts("").isEmpty());
}

class SheetCommands : public UninstallerTest {
protected:
    bool installsSamba() const override { return false; }
};

TEST_F(SheetCommands, MenuShowsTheSheetAndCancelClosesItWithoutACommand)
{
    QStringList shown;
    platform::Window::setModalShownHook([&shown](platform::Window& sheet) {
        shown << QString::fromLatin1(sheet.metaObject()->className());
        // The hook plays the user while the sheet is shown modally: PushButton2 is Cancel.
        static_cast<uninstallw&>(sheet).PushButton2->click();
    });
    EXPECT_TRUE(window->ActionsUninstallSamba_Action());
    EXPECT_EQ(shown, QStringList{"uninstallw"});
    EXPECT_TRUE(velmoLogLines().isEmpty());
    // A new opening is a new sheet.
    QPointer<uninstallw> first = openSheet();
    first->PushButton2->click();
    // Closing may or may not delete the sheet. The QPointer turns null if it does, so both
    // outcomes pass without touching a dead object.
    EXPECT_TRUE(first.isNull() || first->isClosed());
    EXPECT_NE(openSheet(), first.data());
}

TEST_F(SheetCommands, ReturnPressesUninstallRemoveWhereverTheFocusIsAndEscapeCancels)
{
    // With nothing ticked the two buttons are easy to tell apart: Uninstall/Remove gives a message
    // and leaves the sheet open, Cancel closes it silently.
    const struct {
        const char* name;
        Qt::Key key;
        const char* focus; // the control that has the focus
        bool removes;      // Uninstall/Remove pressed; otherwise Cancel
    } cases[] = {
        {"Return on a package box", Qt::Key_Return, "sambac", true},
        {"Enter on the keypad, on All Installed", Qt::Key_Enter, "allinstc", true},
        {"Return on Cancel", Qt::Key_Return, "PushButton2", true},
        {"Escape on a package box", Qt::Key_Escape, "sambac", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row compares the whole list, so the message of the row before has to go first.
        messages.clear();
        QPointer<uninstallw> sheet = openSheet();
        sheet->allinstc->click(); // nothing ticked: a removal only says so
        sheet->show();
        // A widget gets the keyboard focus only in the active window, so showing and activating
        // come before setFocus.
        QApplication::setActiveWindow(sheet);
        auto* focus = sheet->findChild<QWidget*>(QString::fromLatin1(c.focus));
        ASSERT_TRUE(focus);
        focus->setFocus();
        QTest::keyClick(focus, c.key);
        EXPECT_EQ(messages, c.removes ? QStringList{"Nothing was removed."} : QStringList{});
        EXPECT_TRUE(velmoLogLines().isEmpty());
        EXPECT_EQ(sheet.isNull() || sheet->isClosed(), !c.removes);
        // A removing row leaves its sheet open; it is closed here before the next row opens
        // another.
        if (sheet && !sheet->isClosed())
            sheet->PushButton2->click();
    }
}

} // namespace
} // namespace uninstaller_test
