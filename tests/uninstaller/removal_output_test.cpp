// The tool's pkgDelete output read as it arrives (progress) and judged at its end (outcome), and the
// message a whole run ends with.
#include "uninstaller/removal_output.h"
#include "uninstaller/removal_report.h"

#include <gtest/gtest.h>

namespace {

using uninstaller::ReceiptOutcome;
using uninstaller::RemovalProgress;
using Result = ReceiptOutcome::Result;

// Checks how the output of a removal becomes an outcome for one receipt, and how the report of a
// whole run becomes its closing message. RemovalProgress takes the output in pieces through add,
// finish tells it that no more will come, and outcome then gives the verdict; label and the
// counters can be read in between. The second table needs no output: it passes ready-made reports
// to closingMessageOf.
struct OutcomeCase {
    const char* name;
    const char* output;
    Result result;
    // Empty for Removed and NotInstalled. For a failure it is the line that tells of it, or a
    // fixed text if no line does.
    const char* failure;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; } // the case's name, not its bytes

// Removal counts only with the "Forgot package" line and no stray line before it: the rm error
// makes its row Failed although the receipt was forgotten. "No receipt" depends on what came
// before: with LINES:0 it means NotInstalled, after a removed file it is a failure.
const OutcomeCase kOutcomes[] = {
    {"Removed", "LINES:3\nFILE:/opt/a\nDIR:/opt/b\nDIR:/opt\nForgot package 'org.macports.zlib' on '/'.\n",
     Result::Removed, ""},
    {"RemovedWithCarriageReturns", "LINES:1\r\nFILE:/opt/a\r\nForgot package 'x' on '/'.\r\n", Result::Removed, ""},
    {"NotInstalled",
     "No receipt for 'org.macports.zlib' found at '/'.\nLINES:0\nNo receipt for 'org.macports.zlib' found at '/'.\n",
     Result::NotInstalled, ""},
    {"AFileThatCouldNotBeRemoved",
     "LINES:2\nFILE:/opt/a\n/r/bin/rm: cannot remove '/r/opt/a': Permission denied\nDIR:/opt\nForgot package 'x' on '/'.\n",
     Result::Failed, "/r/bin/rm: cannot remove '/r/opt/a': Permission denied"},
    {"ForgetFailed", "LINES:1\nFILE:/opt/a\npkgutil: cannot forget\n", Result::Failed, "pkgutil: cannot forget"},
    {"ReceiptGoneBeforeTheForget", "LINES:1\nFILE:/opt/a\nNo receipt for 'x' found at '/'.\n", Result::Failed,
     "No receipt for 'x' found at '/'."},
    {"NotForgotten", "LINES:1\nFILE:/opt/a\n", Result::Failed, "the receipt was not forgotten"},
    {"ToolRefused", "ERROR - pkgDelete refuses the receipt identifier\n", Result::Failed,
     "ERROR - pkgDelete refuses the receipt identifier"},
    {"NoOutput", "", Result::Failed, "no report from the removal"},
};

class RemovalOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(RemovalOutcome, IsJudgedFromTheWholeOutput)
{
    const OutcomeCase& c = GetParam();
    RemovalProgress progress(QStringLiteral("org.macports.zlib"));
    progress.add(QString::fromUtf8(c.output));
    // Must come before outcome is read, since the end of the output decides cases such as a
    // receipt that was not forgotten.
    progress.finish();
    const ReceiptOutcome outcome = progress.outcome();
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.failure, QString::fromUtf8(c.failure));
}

INSTANTIATE_TEST_SUITE_P(Table, RemovalOutcome, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RemovalProgressDisplay, CountsWholeLinesOnlyAsTheyArrive)
{
    RemovalProgress progress(QStringLiteral("org.macports.zlib"));
    // The label drops the "org.macports." prefix; the total stays 0 until the LINES line is
    // complete.
    EXPECT_EQ(progress.label(), "zlib - 0/~0");
    // Pieces end in the middle of lines, as reads from a process may. "LIN" and "ES:3\n" join to
    // LINES:3 and set the total; "DIR:/opt/lo" counts only once "cal\n" closes it, and "FI" waits
    // for "LE:/opt/x\n". The last piece has no line feed, so the counter stays at 2.
    const struct {
        const char* piece;
        int total;
        int counter;
    } steps[] = {{"LIN", 0, 0},      {"ES:3\nDIR:/opt/lo", 3, 0}, {"cal\nFI", 3, 1},
                 {"LE:/opt/x\n", 3, 2}, {"FILE:/opt/y", 3, 2}};
    // One object takes all steps, as the unfinished rest of a piece must carry over to the next.
    for (const auto& step : steps) {
        progress.add(QString::fromUtf8(step.piece));
        EXPECT_EQ(progress.totalLines(), step.total) << step.piece;
        EXPECT_EQ(progress.counter(), step.counter) << step.piece;
    }
    EXPECT_EQ(progress.label(), "zlib - 2/~3");
    // Finishing counts the last line, still open without its line feed: 2 becomes 3.
    progress.finish();
    EXPECT_EQ(progress.label(), "zlib - 3/~3");
}

struct EndingCase {
    const char* name;
    uninstaller::RemovalReport report;
    const char* message;
    // The failures, one to a line, or empty when nothing was removed or nothing failed.
    const char* explanation;
    // True in the rows whose message announces the quit, false with kNothing.
    bool quits;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; } // the case's name, not its bytes

const char* const kAllGone = "Selected items uninstalled. The application will now quit.";
const char* const kSomeFailed = "Some selected items could not be removed. The application will now quit.";
const char* const kNothing = "Nothing was removed.";

// Failures alone do not make a run count as begun: with the first two flags false, "not started"
// entries still give kNothing and no explanation. With only the second flag set, the list decides:
// empty gives kNothing, one failure gives kSomeFailed and quits. The third flag changes nothing
// between NoStartGranted and CancelledFirst.
const EndingCase kEndings[] = {
    {"EverythingRemoved", {true, true, false, {}}, kAllGone, "", true},
    {"SomeFailed", {true, true, false, {"org.macports.zlib: not started", "org.macports.popt: x"}}, kSomeFailed,
     "org.macports.zlib: not started\norg.macports.popt: x", true},
    {"AllStartedFailed", {false, true, false, {"org.macports.zlib: x"}}, kSomeFailed, "org.macports.zlib: x", true},
    {"NothingTicked", {false, false, false, {}}, kNothing, "", false},
    {"NothingInstalled", {false, true, false, {}}, kNothing, "", false},
    {"NoStartGranted", {false, false, false, {"org.macports.zlib: not started"}}, kNothing, "", false},
    {"CancelledFirst", {false, false, true, {"org.macports.zlib: not started"}}, kNothing, "", false},
    {"CancelledAfterARemoval", {true, true, true, {"org.macports.zlib: not started"}}, kSomeFailed,
     "org.macports.zlib: not started", true},
};

class RunEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(RunEnding, TellsWhatHappened)
{
    const EndingCase& c = GetParam();
    // Needs only the report, so each ending is tested without a removal being run.
    const uninstaller::ClosingMessage closing = uninstaller::closingMessageOf(c.report);
    EXPECT_EQ(closing.message, QString::fromUtf8(c.message));
    EXPECT_EQ(closing.explanation, QString::fromUtf8(c.explanation));
    EXPECT_EQ(closing.quits, c.quits);
}

INSTANTIATE_TEST_SUITE_P(Table, RunEnding, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
