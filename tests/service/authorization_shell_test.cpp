/*
 * Runs small real programs through AuthorizationShell and checks what its callers can rely on: the
 * order of events, who holds the output, what a refused start reports and what becomes of programs
 * that are given up. A ScriptedAnswer settles each request for the right, AuthorizeAndExecute
 * starts the program, and Poll then raises the events, which a ShellRecorder collects in order.
 * Tests that look at a single poll first wait for the program to end; the others poll until it is
 * over. Waits written out in the tests stop after 30 seconds, so that a fault fails the test
 * instead of hanging it.
 */
#include "shell_runner.h"

#include "platform/authorization.h"
#include "platform/child_reaper.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>

namespace {

using service::AuthorizationShell;

// A program that writes count bytes of "x" and nothing else.
QStringList writesBytes(int count)
{
    // tr receives the two characters \0 and turns each zero byte into an x, so the output has
    // exactly count bytes. With 0 head writes nothing and the program ends without output.
    return {QStringLiteral("-c"), QStringLiteral("head -c %1 /dev/zero | tr '\\0' x").arg(count)};
}

struct OutputCase {
    int bytes;
};

// googletest finds this by its name and prints the case with it in failure messages, in place of
// the raw bytes of the struct.
void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << c.bytes << " bytes";
}

class AuthorizationShellOutput : public ::testing::TestWithParam<OutputCase> {};

// When the program has ended before the poll, one poll gives Completed (IsLive still true in the
// handler) and then, when there was output, one DataAvailable with all of it.
TEST_P(AuthorizationShellOutput, OnePollAfterTheEndGivesCompletedThenAllData)
{
    // The answer is set up before the shell asks for the right, which happens in
    // AuthorizeAndExecute.
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/sh"), writesBytes(GetParam().bytes)));
    EXPECT_TRUE(shell.IsLive());
    // After this the end and the whole output are both there to be found, so the single poll below
    // has a fixed result and does not depend on timing.
    waitForTheProgramToEnd(shell);
    shell.Poll();

    // Being live ends in the poll and not with the process: the handler of Completed still saw
    // true, and false is seen once Poll has returned.
    EXPECT_FALSE(shell.IsLive());
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events[0].kind, ShellEvent::Completed);
    EXPECT_TRUE(recorder.events[0].liveInHandler);
    if (GetParam().bytes == 0) {
        EXPECT_EQ(recorder.events.size(), 1u);
    } else {
        // The size is asserted before the second event is read. All bytes must come in that one
        // event, even for the largest case of 2500.
        ASSERT_EQ(recorder.events.size(), 2u);
        EXPECT_EQ(recorder.events[1].kind, ShellEvent::Data);
        EXPECT_EQ(recorder.events[1].data, QByteArray(GetParam().bytes, 'x'));
    }
    // A poll of a shell that is over and holds nothing raises nothing.
    shell.Poll();
    EXPECT_EQ(recorder.events.size(), GetParam().bytes == 0 ? 1u : 2u);
}

// Polled while it runs, a program's output arrives as it is written, and Completed comes once.
TEST_P(AuthorizationShellOutput, PollingWhileRunningGivesEverythingAndOneCompleted)
{
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/sh"), writesBytes(GetParam().bytes)));
    recorder.pollToEnd();
    // How many pieces the output comes in depends on timing here, so only the joined bytes are
    // compared, not the number of Data events.
    EXPECT_EQ(recorder.allData(), QByteArray(GetParam().bytes, 'x'));
    EXPECT_EQ(recorder.count(ShellEvent::Completed), 1);
    // Compares two conditions: Data is missing exactly when the program wrote nothing, so no empty
    // Data event is raised for the case of 0 bytes.
    EXPECT_EQ(recorder.count(ShellEvent::Data) == 0, GetParam().bytes == 0);
}

// The names come out as Bytes0, Bytes1024 and Bytes2500; googletest wants them unique and made of
// plain characters, so the size is built in.
INSTANTIATE_TEST_SUITE_P(Sizes, AuthorizationShellOutput, ::testing::Values(OutputCase{0}, OutputCase{1024}, OutputCase{2500}),
                         [](const ::testing::TestParamInfo<OutputCase>& info) { return "Bytes" + std::to_string(info.param.bytes); });

TEST(AuthorizationShell, PollReturnsWhatHasArrivedWhileTheProgramRuns)
{
    ScriptedAnswer grant("grant");
    QTemporaryDir dir;
    // The program loops until this file exists. It gets the path as $1, because the word after the
    // script given to sh -c becomes $0.
    const QString go = dir.filePath(QStringLiteral("go"));
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    // Writes a first line, then waits for the test's signal before writing the second.
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo first; while [ ! -e \"$1\" ]; do sleep 0.01; done; echo second"),
         QStringLiteral("sh"), go}));
    QElapsedTimer clock;
    clock.start();
    // Polls until the first line is in; the short sleep keeps the loop from taking a whole
    // processor.
    while (recorder.allData().isEmpty() && clock.elapsed() < 30000) {
        shell.Poll();
        QThread::msleep(2);
    }
    // The comparison can be exact, as the second line cannot be written before the file is made
    // below.
    EXPECT_EQ(recorder.allData(), QByteArray("first\n"));
    EXPECT_TRUE(shell.IsLive());
    EXPECT_EQ(recorder.count(ShellEvent::Completed), 0);

    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. That lets the program go on.
    QFile(go).open(QIODevice::WriteOnly);
    recorder.pollToEnd();
    EXPECT_EQ(recorder.allData(), QByteArray("first\nsecond\n"));
    EXPECT_EQ(recorder.count(ShellEvent::Completed), 1);
}

TEST(AuthorizationShell, SecondStartWithoutPollGivesUpTheFirstProgramWhichIsStillReaped)
{
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    // The sleep keeps the first program running when the second one starts. Its "first" is never
    // polled, so it must not turn up in the second program's output.
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo first; sleep 0.3; echo first-late")}));
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/echo"), {QStringLiteral("second")}));
    EXPECT_TRUE(shell.IsLive());
    recorder.pollToEnd();
    EXPECT_EQ(recorder.allData(), QByteArray("second\n"));
    // One Completed for two started programs: the one given up raises none.
    EXPECT_EQ(recorder.count(ShellEvent::Completed), 1);

    // The first program runs on to its end and is reaped: no zombie is left.
    QElapsedTimer clock;
    clock.start();
    // The event loop is run while waiting, since this test has no running loop of its own in which
    // the given-up program could be dealt with.
    while (platform::adoptedChildCount() > 0 && clock.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(platform::adoptedChildCount(), 0);
    siginfo_t info{};
    // With WNOHANG, waitid returns 0 while a child is still running and fails with -1 only when
    // the process has no children at all. The check thus covers running children as well as
    // zombies.
    EXPECT_EQ(::waitid(P_ALL, 0, &info, WEXITED | WNOHANG), -1) << "a child was left unreaped";
}

TEST(AuthorizationShell, ReleasedWhileLiveTheProgramRunsOnAndIsReaped)
{
    ScriptedAnswer grant("grant");
    QTemporaryDir dir;
    const QString done = dir.filePath(QStringLiteral("done"));
    {
        // The inner block ends the shell's life right after the start, without a single poll.
        AuthorizationShell shell;
        // touch runs only after head has ended. Should head wait for good on a stream that nobody
        // reads, the file would never appear.
        ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("head -c 200000 /dev/zero; touch \"$1\""), QStringLiteral("sh"), done}));
    }
    QElapsedTimer clock;
    clock.start();
    while (platform::adoptedChildCount() > 0 && clock.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_TRUE(QFile::exists(done)) << "the program was cut off instead of running to its end";
    EXPECT_EQ(platform::adoptedChildCount(), 0);
}

TEST(AuthorizationShell, CancelAndDenyAreToldApartAndTheNextStartAsksAgain)
{
    ScriptedAnswer answer("cancel");
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    // A cancelled request returns false with error number 0, so a caller must go by the return
    // value; the number only tells a denial from a cancel.
    EXPECT_FALSE(shell.AuthorizeAndExecute(QStringLiteral("/bin/echo"), {QStringLiteral("x")}));
    EXPECT_EQ(shell.ErrorNumber(), 0);
    EXPECT_FALSE(shell.IsLive());

    answer.set("deny");
    EXPECT_FALSE(shell.AuthorizeAndExecute(QStringLiteral("/bin/echo"), {QStringLiteral("x")}));
    EXPECT_EQ(shell.ErrorNumber(), platform::errAuthorizationDenied);
    EXPECT_FALSE(shell.IsLive());

    // The same shell can be granted the right after two refusals, and the success sets the number
    // of the denial back to 0.
    answer.set("grant");
    EXPECT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/echo"), {QStringLiteral("x")}));
    EXPECT_EQ(shell.ErrorNumber(), 0);
    recorder.pollToEnd();
    EXPECT_EQ(recorder.allData(), QByteArray("x\n"));
}

// The right outlives the program it was asked for: a second start needs no new answer. Destructor
// gives the right up, and the start after it asks again and meets the cancel.
TEST(AuthorizationShell, RightIsKeptUntilDestructor)
{
    ScriptedAnswer answer("grant");
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/true"), {}));
    recorder.pollToEnd();

    answer.set("cancel"); // would the password be asked, it would be cancelled now
    EXPECT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/true"), {}));
    recorder.pollToEnd();

    // An ordinary method, not the end of the object, which stays usable afterwards.
    shell.Destructor();
    shell.Destructor(); // the second does nothing
    EXPECT_FALSE(shell.AuthorizeAndExecute(QStringLiteral("/bin/true"), {}));
    EXPECT_EQ(shell.ErrorNumber(), 0);
}

TEST(AuthorizationShell, DestructorWhileLiveLeavesTheProgramToBePolled)
{
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/echo"), {QStringLiteral("still here")}));
    // Gives up the right but not the running program, whose output and Completed still arrive
    // through this shell.
    shell.Destructor();
    recorder.pollToEnd();
    EXPECT_EQ(recorder.allData(), QByteArray("still here\n"));
    EXPECT_EQ(recorder.count(ShellEvent::Completed), 1);
}

// Counterpart to the second start that succeeds: only a successful start replaces the running
// program. After a failed one ErrorNumber speaks of the failed start, while IsLive and the output
// belong to the earlier program.
TEST(AuthorizationShell, FailedStartWhileLiveKeepsTheEarlierProgram)
{
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/echo"), {QStringLiteral("earlier")}));
    EXPECT_FALSE(shell.AuthorizeAndExecute(QStringLiteral("/nonexistent/program"), {}));
    EXPECT_EQ(shell.ErrorNumber(), platform::errAuthorizationToolExecuteFailure);
    EXPECT_TRUE(shell.IsLive());
    recorder.pollToEnd();
    EXPECT_EQ(recorder.allData(), QByteArray("earlier\n"));
}

TEST(AuthorizationShell, ProgramThatCannotRunGivesItsStatus)
{
    ScriptedAnswer grant("grant");
    QTemporaryDir dir;
    // QFile creates the file without execute permission, and without any execute bit not even root
    // can run it.
    const QString notExecutable = dir.filePath(QStringLiteral("plain.txt"));
    QFile file(notExecutable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    AuthorizationShell shell;
    // An empty path, a plain file and a folder all fail at the start itself with the same status,
    // and leave nothing live to poll.
    for (const QString& path : {QString(), notExecutable, dir.path()}) {
        EXPECT_FALSE(shell.AuthorizeAndExecute(path, {}));
        EXPECT_EQ(shell.ErrorNumber(), platform::errAuthorizationToolExecuteFailure) << path.toStdString();
        EXPECT_FALSE(shell.IsLive());
    }
}

TEST(AuthorizationShell, ResultKeepsAndReadAllTakes)
{
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/echo"), {QStringLiteral("héllo")}));
    waitForTheProgramToEnd(shell);
    shell.Poll(); // no handler takes the text
    // Result gives the held bytes and leaves them, so two calls agree. ReadAll decodes them as
    // UTF-8, where the two bytes c3 a9 are one é, and empties the store.
    EXPECT_EQ(shell.Result(), QByteArray("h\xc3\xa9llo\n"));
    EXPECT_EQ(shell.Result(), QByteArray("h\xc3\xa9llo\n"));
    EXPECT_EQ(shell.ReadAll(), QStringLiteral("héllo\n"));
    EXPECT_EQ(shell.ReadAll(), QString());
}

TEST(AuthorizationShell, HeldOutputIsDeliveredWithTheNextStartsData)
{
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/echo"), {QStringLiteral("one")}));
    waitForTheProgramToEnd(shell);
    // This poll takes in the first program's output, which then belongs to the shell and survives
    // the next start. Output never polled would be lost with the program.
    shell.Poll();
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/echo"), {QStringLiteral("two")}));
    // Attached only now, so that no handler could take "one" earlier; it comes ahead of "two" in
    // the recorded data.
    ShellRecorder recorder(shell);
    recorder.pollToEnd();
    EXPECT_EQ(recorder.allData(), QByteArray("one\ntwo\n"));
}

TEST(AuthorizationShell, StandardInputAndOutputAreOneStreamAndStandardErrorIsNotCaptured)
{
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("read line; echo \"got $line\"; echo secret-to-stderr >&2")}));
    // The line feed is needed, since the script's read waits for a complete line.
    EXPECT_TRUE(shell.Write("hello\n"));
    recorder.pollToEnd();
    // The text sent to standard error must be missing here, and so must the input: only what the
    // program wrote comes back.
    EXPECT_EQ(recorder.allData(), QByteArray("got hello\n"));
}

TEST(AuthorizationShell, CompletedHandlerThatPollsAgainDoesNotBreakThePoll)
{
    ScriptedAnswer grant("grant");
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    // Calls Poll from inside Poll. The inner call must neither raise Completed a second time nor
    // lose or double the output.
    QObject::connect(&shell, &AuthorizationShell::Completed, &shell, [&shell] { shell.Poll(); });
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/echo"), {QStringLiteral("once")}));
    recorder.pollToEnd();
    EXPECT_EQ(recorder.allData(), QByteArray("once\n"));
    EXPECT_EQ(recorder.count(ShellEvent::Completed), 1);
}

TEST(AuthorizationShell, ProgramEndingWhileItsChildHoldsTheStreamStillCompletes)
{
    ScriptedAnswer grant("grant");
    // The process left behind is adopted by this test, so that the test can reap it at its end.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    AuthorizationShell shell;
    ShellRecorder recorder(shell);
    // The program leaves a process behind that keeps the stream open for a long time.
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $!; echo done")}));
    // The background sleep inherits the stream, so its end would not come for 30 seconds.
    // Completion has to follow from the program's own end.
    recorder.pollToEnd();
    EXPECT_EQ(recorder.count(ShellEvent::Completed), 1);
    const QList<QByteArray> lines = recorder.allData().split('\n');
    // The text has the form "pid\ndone\n", which splits into three parts, the last one empty; two
    // are enough for the reads below.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], QByteArray("done"));
    // The script printed the number of its background process first. waitpid can reap that process
    // because, as subreaper, this test became its parent when the shell ended.
    const pid_t leftBehind = lines[0].toInt();
    ::kill(leftBehind, SIGKILL);
    ::waitpid(leftBehind, nullptr, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

} // namespace
