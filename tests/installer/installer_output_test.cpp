// Reading the installation queue's output: the package installer's lines and the step markers.
#include "installer/installer_output.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using installer::StepRow;

// Later lines win, but a PHASE line without text leaves the earlier phase standing, so the label
// doesn't go blank between two phases.
TEST(InstallerOutput, BarAndLineShowTheLastPercentageAndTheLastPhaseWithText)
{
    struct Case {
        const char* output;
        // No value means that no percentage has been reported, which differs from a reported 0.
        std::optional<int> percent;
        const char* phase;
    };
    // 12.5 is followed by 37.0, so 37 is shown, and the STATUS line changes nothing. "Step: one"
    // is cut at its colon. The prefix matches in capitals too, a lone carriage return ends a line,
    // and "installer: Package name" is neither a percentage nor a phase.
    const Case cases[] = {
        {"installer:%12.5\ninstaller:PHASE:Preparing disk\ninstaller:STATUS:\ninstaller:%37.0\n", 37, "Preparing disk"},
        {"installer:PHASE:Validating\ninstaller:PHASE:\n", std::nullopt, "Validating"},
        {"installer:PHASE:Step: one\r\n", std::nullopt, "Step"},
        {"INSTALLER:%50\r", 50, ""},
        {"installer:%100.000000\ninstaller:PHASE:The software was successfully installed.\n", 100,
         "The software was successfully installed."},
        {"installer: Package name is Samba3\nVelmo:INSTALL:---Starting---\n", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const installer::InstallerProgress progress = installer::readInstallerProgress(QString::fromUtf8(c.output));
        EXPECT_EQ(progress.percent, c.percent) << c.output;
        EXPECT_EQ(progress.phase, QString::fromUtf8(c.phase)) << c.output;
    }
}

TEST(InstallerOutput, OnlyTheInstallersSuccessLineCountsAsSuccess)
{
    EXPECT_TRUE(installer::installSucceeded(QStringLiteral("installer:%100\r\ninstaller: The install was successful.\r\n")));
    EXPECT_FALSE(installer::installSucceeded(
        QStringLiteral("installer:PHASE:The installation failed.\ninstaller: The install failed. (no room)\n")));
    // The phase text sounds like success but is only progress; the line "installer: The install
    // was successful." decides.
    EXPECT_FALSE(installer::installSucceeded(QStringLiteral("installer:PHASE:The software was successfully installed.\n")));
    EXPECT_FALSE(installer::installSucceeded(QString()));
}

TEST(InstallerOutput, StepWordIsTheLastMarkerAndSelectsTheRows)
{
    // The installer's own line between the markers is passed over, and the last word comes back in
    // the case it was written in.
    EXPECT_EQ(installer::lastStepWord(QStringLiteral("Velmo:INSTALL:---Starting---\ninstaller:%5\n"
                                                     "Velmo:INSTALLED:---Ended---\nvelmo:getplists:---x---\n")),
              QStringLiteral("getplists"));
    EXPECT_EQ(installer::lastStepWord(QStringLiteral("installer:%5\n")), QString());
    EXPECT_TRUE(installer::holdsEndMarker(QStringLiteral("x\nVelmo:installed:---ended---\n")));
    // INSTALL is the beginning of INSTALLED, so the end marker must be matched as a whole word.
    EXPECT_FALSE(installer::holdsEndMarker(QStringLiteral("Velmo:INSTALL:---Starting---\n")));

    struct Case {
        const char* word;
        std::array<StepRow, 4> rows;
        bool finished;
    };
    constexpr auto U = StepRow::Unchanged, B = StepRow::Busy, T = StepRow::Ticked, D = StepRow::TickedDimmed;
    // Each later step ticks the rows before it: GETPLISTS ticks the first and makes the second
    // busy. INSTALLDONE dims the three ticked rows, and only STARTSAMBA reports the end. The case
    // of the word doesn't matter, and an empty word, as before the first marker, shows the first
    // row busy.
    const Case cases[] = {
        {"DISABLE", {B, U, U, U}, false},      {"getplists", {T, B, U, U}, false},
        {"CONFIGPLISTS", {T, T, B, U}, false}, {"INSTALLDONE", {D, D, D, B}, false},
        {"StartSamba", {D, D, D, D}, true},    {"INSTALLED", {B, U, U, U}, false},
        {"", {B, U, U, U}, false},
    };
    for (const Case& c : cases) {
        const installer::StepDisplay display = installer::stepDisplayFor(QString::fromLatin1(c.word));
        EXPECT_EQ(display.rows, c.rows) << c.word;
        EXPECT_EQ(display.finished, c.finished) << c.word;
    }
}

} // namespace
