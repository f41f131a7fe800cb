/*
 * Runs real commands through runShell and runProgram and checks the text, the exit code and the
 * reason for stopping that come back. runShell hands a line to sh, so text put into it needs
 * shellQuote; runProgram passes its arguments on without a shell and can feed standard input.
 * Tests that need to see side effects use files in a temporary folder of their own, and processes
 * that should have been ended are looked up by the ids they wrote there.
 */
#include "platform/shell.h"
#include "platform/text.h"
#include "support/process_state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

using platform::runProgram;
using platform::runShell;

TEST(Shell, RunsCommandsThroughShWithOutputAndExitCode)
{
    struct Case {
        const char* command;
        QString output;
        int exitCode;
    };
    // Standard error lands in the same text as standard output, in the order written. A command
    // ended by a signal reports 128 plus its number, so kill -9 gives 137.
    const Case cases[] = {
        {"echo out; echo err >&2; echo out2; exit 3", "out\nerr\nout2\n", 3},
        {"printf 'a  b'", "a  b", 0},
        {"exit 0", "", 0},
        {"printf 'Gr\\303\\274\\303\\237e'", QString::fromUtf8("Grüße"), 0},
        // Bytes that are no UTF-8 (Latin-1, a sequence cut short) come as text that gives them back.
        {"printf 'f\\374r \\342\\202'", platform::text::fromBytes("f\xfcr \xe2\x82"), 0},
        {"kill -9 $$", "", 128 + SIGKILL},
        // Pipelines inside a command behave as in a terminal: the writer ends quietly on SIGPIPE.
        {"yes | head -n 3", "y\ny\ny\n", 0},
        // Standard input is empty, never the program's own terminal.
        {"cat; echo done", "done\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const auto result = runShell(c.command);
        EXPECT_EQ(result.output, c.output);
        EXPECT_EQ(result.exitCode, c.exitCode);
    }
}

TEST(Shell, UnknownCommandReportsTheShellsError)
{
    // 127 is the shell's own code for a command it cannot find; its message goes to standard error
    // and so reaches the output.
    const auto result = runShell("velmo_no_such_command_here");
    EXPECT_EQ(result.exitCode, 127);
    EXPECT_TRUE(result.output.contains("not found")) << result.output.toStdString();
}

TEST(Shell, ReturnsLargeOutputWhole)
{
    // One MiB is more than a pipe holds, so the output has to be drained while the command still
    // runs, or the writer would block for good.
    const auto result = runShell("head -c 1048576 /dev/zero | tr '\\0' x");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, QString(1048576, QLatin1Char('x')));
}

TEST(Shell, DoesNotWaitForABackgroundProcessThatKeepsTheOutputOpen)
{
    // The sleep inherits the output and keeps it open, so waiting for its end would take 1000
    // seconds; the shell's own exit has to be enough.
    const auto result = runShell("sleep 1000 & echo $!");
    ASSERT_EQ(result.exitCode, 0);
    bool ok = false;
    const int background = result.output.trimmed().toInt(&ok);
    // Must stop the test before the kill below: a failed conversion gives 0, and kill with 0
    // signals the test's own process group.
    ASSERT_TRUE(ok) << result.output.toStdString();
    ::kill(background, SIGKILL);
}

TEST(Shell, CommandPastItsBoundIsKilledWithEverythingItStarted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pids = dir.filePath("pids");
    struct Case {
        const char* name;
        QString command;
        platform::ShellLimits limits;
        platform::ShellStop stop;
        qsizetype outputSize; // -1: not checked
    };
    // In limits the time bound comes first and the output bound second. A time bound of 0 does not
    // stop a command at once: yes runs on until its output bound ends it. Reaching the output
    // bound exactly is allowed, so 4096 bytes under a bound of 4096 end normally.
    const Case cases[] = {
        // The shell waits for a grandchild that never ends; both write their ids first.
        {"time", "echo $$ >> " + platform::shellQuote(pids) + "; sleep 1000 & echo $! >> " + platform::shellQuote(pids)
             + "; wait",
         {300, 0}, platform::ShellStop::TimeLimit, -1},
        {"output without end", "yes", {0, 1024 * 1024}, platform::ShellStop::OutputLimit, 1024 * 1024},
        {"output at the bound", "head -c 4096 /dev/zero", {60000, 4096}, platform::ShellStop::None, 4096},
        // Its standard output closed, the command runs on: the time limit still ends it.
        {"output closed", "exec >&- 2>&-; sleep 1000", {300, 0}, platform::ShellStop::TimeLimit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ids left by an earlier case would be checked again here, when the system may have given
        // them to other processes.
        QFile::remove(pids);
        const platform::ShellResult result = runShell(c.command, c.limits);
        EXPECT_EQ(result.stoppedBy, c.stop);
        if (c.stop == platform::ShellStop::None)
            EXPECT_EQ(result.exitCode, 0);
        else
            EXPECT_EQ(result.exitCode, 128 + SIGKILL);
        if (c.outputSize >= 0)
            EXPECT_EQ(result.output.size(), c.outputSize);
        QFile started(pids);
        // Cases that write no ids leave no file, and the check is passed over.
        if (started.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> ids = started.readAll().split('\n');
            for (const QByteArray& id : ids) {
                // The final line feed leaves an empty last piece, which would convert to process
                // id 0.
                if (id.trimmed().isEmpty())
                    continue;
                const pid_t pid = id.trimmed().toInt();
                if (!processEnds(pid)) {
                    ADD_FAILURE() << "process " << pid << " was left";
                    ::kill(pid, SIGKILL);
                }
            }
        }
    }
}

TEST(Shell, ProgramArgumentsReachTheProgramUninterpreted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath("created");
    // printf repeats its format for each further argument, so every argument comes out followed by
    // a bar. The empty last one shows as the second of the two bars at the end. Had a shell read
    // the arguments, either touch would have created the marker.
    const QStringList arguments = {"%s|", "a b", "$(touch " + marker + ")", "'q'", "\"d\"; touch " + marker, ""};

    const auto result = runProgram("printf", arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "a b|$(touch " + marker + ")|'q'|\"d\"; touch " + marker + "||");
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(Shell, ProgramInputGoesToStandardInput)
{
    EXPECT_EQ(runProgram("cat", {}, "secret\n").output, "secret\n");

    // Larger than a pipe holds: input and output must flow at the same time.
    QByteArray big;
    // Counting numbers differ from line to line, so a lost or swapped block would show.
    for (int i = 0; big.size() < 1024 * 1024; ++i)
        big += QByteArray::number(i) + '\n';
    const auto result = runProgram("cat", {}, big);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.toUtf8(), big);
}

TEST(Shell, ProgramThatCannotStartSaysWhy)
{
    const auto result = runProgram("/nonexistent/velmo-program", {"x"});
    // No program that ran can give -1, which keeps a failed start apart from a failing program.
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_TRUE(result.output.contains("/nonexistent/velmo-program")) << result.output.toStdString();

    EXPECT_EQ(runProgram("sh", {"-c", "exit 4"}).exitCode, 4) << "a bare name is looked up in PATH";
}

TEST(Shell, QuotedTextReachesTheShellAsItIs)
{
    const QString texts[] = {"plain", "a  b", "it's", "$(id) `id` \"q\" \\ ; | & * ~ $HOME", "", "'", "\n"};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // printf %s adds no line feed, so the output must equal the text, and the text that is a
        // lone line feed must not be trimmed away.
        EXPECT_EQ(runShell("printf %s " + platform::shellQuote(text)).output, text);
    }
}
