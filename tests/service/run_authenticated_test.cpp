/*
 * Drives service::runAuthenticated with a live AuthorizationShell, while a ScriptedAnswer made
 * before the shell decides whether a start is granted. The parameterised tests compare the
 * returned bool for three owners; the plain tests look at the words, input and output of the
 * started program. Output is read by polling through a ShellRecorder until the program ends.
 */
#include "shell_runner.h"

#include "service/run_authenticated.h"

#include <gtest/gtest.h>

namespace {

using service::AuthorizationShell;
using service::RunAuthenticatedOwner;

// Uninstaller expects true in all four results, Installer only for a real start, and MainWindow
// also when a start fails over a live program.
struct OwnerCase {
    const char* name;
    RunAuthenticatedOwner owner;
    bool emptyLine;    // result for an empty line
    bool notStarted;   // result when the start fails and nothing was live
    bool notStartedWhileLive; // result when the start fails while an earlier program is live
    bool started;
};

void PrintTo(const OwnerCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunAuthenticatedRules : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(RunAuthenticatedRules, EmptyLineStartsNothing)
{
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    int pollerSwitches = 0;
    EXPECT_EQ(service::runAuthenticated(GetParam().owner, shell, QString(), [&] { ++pollerSwitches; }),
              GetParam().emptyLine);
    // An empty line must not switch the timer on, while a refused start of a non-empty line does.
    EXPECT_EQ(pollerSwitches, 0);
    EXPECT_FALSE(shell.IsLive());
}

TEST_P(RunAuthenticatedRules, ResultFollowsTheOwnersRule)
{
    ScriptedAnswer answer("deny");
    AuthorizationShell shell;
    int pollerSwitches = 0;
    const auto switchOn = [&] { ++pollerSwitches; };

    EXPECT_EQ(service::runAuthenticated(GetParam().owner, shell, QStringLiteral("/bin/echo refused"), switchOn),
              GetParam().notStarted);
    EXPECT_EQ(pollerSwitches, 1) << "the poll timer is switched on whatever the start's outcome";

    // The same shell is kept, so the sleep started next is still live when the /nonexistent/x
    // start fails.
    answer.set("grant");
    EXPECT_EQ(service::runAuthenticated(GetParam().owner, shell, QStringLiteral("/bin/sleep 0.2"), switchOn),
              GetParam().started);
    EXPECT_TRUE(shell.IsLive());
    EXPECT_EQ(service::runAuthenticated(GetParam().owner, shell, QStringLiteral("/nonexistent/x"), switchOn),
              GetParam().notStartedWhileLive);
    EXPECT_EQ(pollerSwitches, 3);
    ShellRecorder(shell).pollToEnd();
}

INSTANTIATE_TEST_SUITE_P(Owners, RunAuthenticatedRules,
    ::testing::Values(OwnerCase{"MainWindow", RunAuthenticatedOwner::MainWindow, false, false, true, true},
                      OwnerCase{"Installer", RunAuthenticatedOwner::Installer, false, false, false, true},
                      OwnerCase{"Uninstaller", RunAuthenticatedOwner::Uninstaller, true, true, true, true}),
    [](const ::testing::TestParamInfo<OwnerCase>& info) { return info.param.name; });

TEST(RunAuthenticated, StartsTheSplitProgramWithItsArguments)
{
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    // The line splits into the format and three arguments: "two words", "plain blank" and an empty
    // one. printf repeats its format for each argument, so the last [] shows that '' is kept.
    ASSERT_TRUE(service::runAuthenticated(RunAuthenticatedOwner::Installer, shell,
        QStringLiteral("/usr/bin/printf [%s] \"two words\" plain\\ blank ''"), {}));
    recorder.pollToEnd();
    EXPECT_EQ(recorder.allData(), QByteArray("[two words][plain blank][]"));
}

TEST(RunAuthenticated, HandsTheStandardInputToTheProgram)
{
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    // head ends after one line, so the second input line must not appear in the output.
    ASSERT_TRUE(service::runAuthenticated(RunAuthenticatedOwner::MainWindow, shell,
        QStringLiteral("/usr/bin/head -n 1"), {}, QByteArray("typed line\nnot read\n")));
    recorder.pollToEnd();
    EXPECT_EQ(recorder.allData(), QByteArray("typed line\n"));
}

TEST(RunAuthenticated, UninstallerDropsTheHeldOutputAfterTheStart)
{
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/echo"), {QStringLiteral("old")}));
    waitForTheProgramToEnd(shell);
    shell.Poll();
    ASSERT_FALSE(shell.Result().isEmpty());
    // This owner's result is true even for a failed start; the output "new" is what proves the
    // start.
    EXPECT_TRUE(service::runAuthenticated(RunAuthenticatedOwner::Uninstaller, shell, QStringLiteral("/bin/echo new"), {}));
    ShellRecorder recorder(shell);
    recorder.pollToEnd();
    EXPECT_EQ(recorder.allData(), QByteArray("new\n"));
}

} // namespace
