/*
 * Runs AsyncShell on real commands and checks output, exit codes, refused starts, killing and
 * object lifetime. Handlers are connected before the start; then runEventLoopUntil spins the event
 * loop until a condition set by those handlers, or read from the shell, comes true. One test calls
 * poll() itself instead. Recorder keeps text and signal order together, while processState reads
 * /proc to tell a reaped process from one that is still there, which ties those tests to Linux.
 */
#include "platform/async_shell.h"
#include "platform/text.h"

#include "event_loop_wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <memory>
#include <thread>

using platform::AsyncShell;
using platform_test::runEventLoopUntil;

namespace {

// The state letter of a process in /proc ('Z' for a zombie), or 0 when the process is gone.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The name in parentheses may itself hold spaces or a ')', so the last one ends it: in "12 (a)
    // b) S 1" the state stands two places after it.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 0;
}

// Builds what `seq 1 last` prints: 3 gives "1\n2\n3\n", and anything below 1 gives an empty
// string.
QString numbersUpTo(int last)
{
    QString text;
    for (int i = 1; i <= last; ++i)
        text += QString::number(i) + '\n';
    return text;
}

// Records everything a shell delivers, in order.
struct Recorder {
    QString output;
    QStringList events;
    // The lambdas hold this recorder's address and stay connected as long as the shell lives, so a
    // recorder must not be copied or moved and must outlast the last signal.
    explicit Recorder(AsyncShell& shell)
    {
        QObject::connect(&shell, &AsyncShell::dataAvailable, [this, &shell] {
            output += shell.readAll();
            events << "data";
        });
        QObject::connect(&shell, &AsyncShell::completed, [this] { events << "completed"; });
    }
    bool completed() const { return events.contains("completed"); }
};

} // namespace

TEST(AsyncShell, DeliversEveryByteOfAMegabyteInPieces)
{
    AsyncShell shell;
    Recorder recorder(shell);
    ASSERT_TRUE(shell.start("seq 1 170000"));
    ASSERT_TRUE(runEventLoopUntil([&] { return recorder.completed(); }));

    const QString expected = numbersUpTo(170000);
    // Guards the test's premise: the numbers up to 170000 with their newlines take 1078895
    // characters, just over the 1048576 of a megabyte.
    ASSERT_GT(expected.size(), 1024 * 1024);
    EXPECT_EQ(recorder.output, expected);
    EXPECT_GT(recorder.events.count("data"), 1);
    EXPECT_EQ(recorder.events.count("completed"), 1);
    // With a single "completed" in the list, its being last proves that no data came after the end
    // was announced.
    EXPECT_EQ(recorder.events.last(), "completed");
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_FALSE(shell.isRunning());
}

TEST(AsyncShell, OutputArrivesWhileTheCommandStillRuns)
{
    AsyncShell shell;
    bool runningAtFirstData = false;
    QString output;
    QObject::connect(&shell, &AsyncShell::dataAvailable, [&] {
        // Output is empty only on the first delivery, so later ones cannot overwrite the flag; the
        // half-second sleep keeps the command alive at that moment.
        if (output.isEmpty())
            runningAtFirstData = shell.isRunning();
        output += shell.readAll();
    });
    bool completed = false;
    QObject::connect(&shell, &AsyncShell::completed, [&] { completed = true; });
    ASSERT_TRUE(shell.start("echo first; sleep 0.5; echo second >&2; exit 5"));

    ASSERT_TRUE(runEventLoopUntil([&] { return completed; }));
    EXPECT_TRUE(runningAtFirstData);
    // "second" was written to standard error, so both streams must arrive in the one output, in
    // order.
    EXPECT_EQ(output, "first\nsecond\n");
    EXPECT_EQ(shell.exitCode(), 5);
}

TEST(AsyncShell, PollDrivesTheShellFromAWaitingLoop)
{
    AsyncShell shell;
    Recorder recorder(shell);
    ASSERT_TRUE(shell.start("echo one; sleep 0.1; echo two; exit 7"));
    // Until the command has ended, -1 stands for "no exit code yet".
    EXPECT_EQ(shell.exitCode(), -1);
    while (shell.isRunning()) {
        // No event loop turns here, so the recorder's signals have to come out of this call; the
        // short sleep only keeps the loop from spinning.
        shell.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(recorder.output, "one\ntwo\n");
    EXPECT_EQ(recorder.events.count("completed"), 1);
    EXPECT_EQ(recorder.events.last(), "completed");
    EXPECT_EQ(shell.exitCode(), 7);
    EXPECT_FALSE(shell.poll()) << "a finished shell delivers nothing more";
}

TEST(AsyncShell, HandlerThatPollsAgainSeesTheEndExactlyOnce)
{
    AsyncShell shell;
    QString output;
    int completions = 0;
    QObject::connect(&shell, &AsyncShell::dataAvailable, [&] {
        output += shell.readAll();
        // The command's end is reached inside this handler, which nested polls may enter again.
        // When the outer calls unwind, they must not announce the end a second time.
        while (shell.isRunning())
            shell.poll(); // a nested poll inside the handler, as progress displays do
    });
    QObject::connect(&shell, &AsyncShell::completed, [&] { ++completions; });
    ASSERT_TRUE(shell.start("seq 1 20000"));
    ASSERT_TRUE(runEventLoopUntil([&] { return !shell.isRunning(); }));
    // Picks up text that arrived in a nested poll but was not yet read by a handler.
    output += shell.readAll();
    EXPECT_EQ(output, numbersUpTo(20000));
    EXPECT_EQ(completions, 1);
}

TEST(AsyncShell, CharacterSplitBetweenReadsComesWhole)
{
    AsyncShell shell;
    Recorder recorder(shell);
    // Octal 303 and 274 are the two UTF-8 bytes of ü. The sleep puts them in separate reads, so
    // decoding each read on its own would break the character.
    ASSERT_TRUE(shell.start("printf '\\303'; sleep 0.3; printf '\\274!'"));
    ASSERT_TRUE(runEventLoopUntil([&] { return recorder.completed(); }));
    EXPECT_EQ(recorder.output, QString::fromUtf8("ü!"));
}

// A byte that is no UTF-8, and a sequence the end of the output cuts short, come as text that
// gives them back (text::fromBytes), not dropped or replaced.
TEST(AsyncShell, BytesThatAreNoUtf8ComeAsTheyWere)
{
    AsyncShell shell;
    Recorder recorder(shell);
    ASSERT_TRUE(shell.start("printf 'f\\374r \\342\\202'"));
    ASSERT_TRUE(runEventLoopUntil([&] { return recorder.completed(); }));
    // Compares bytes, not text: 0xFC never occurs in UTF-8, and E2 82 is a three-byte sequence
    // without its last byte.
    EXPECT_EQ(platform::text::toBytes(recorder.output), QByteArray("f\xfcr \xe2\x82"));
}

TEST(AsyncShell, ProgramGetsItsArgumentsAndInputWithoutAShell)
{
    AsyncShell shell;
    Recorder recorder(shell);
    // After -c and its script, sh takes the next argument as $0, so the last one is $1. Were it
    // parsed by a further shell, $(id) would run and the quotes vanish. cat ends only once the
    // input is closed.
    ASSERT_TRUE(shell.startProgram("sh", {"-c", "cat; printf '%s' \"$1\"", "sh", "$(id) 'x'"}, "from input\n"));
    ASSERT_TRUE(runEventLoopUntil([&] { return recorder.completed(); }));
    EXPECT_EQ(recorder.output, "from input\n$(id) 'x'");
}

TEST(AsyncShell, RefusesAStartItCannotMake)
{
    AsyncShell shell;
    EXPECT_FALSE(shell.startProgram("/nonexistent/velmo-program", {}));
    EXPECT_FALSE(shell.isRunning());
    EXPECT_TRUE(shell.errorText().contains("/nonexistent/velmo-program"));

    ASSERT_TRUE(shell.start("sleep 0.2"));
    EXPECT_FALSE(shell.start("echo second")) << "one command at a time";
    ASSERT_TRUE(runEventLoopUntil([&] { return !shell.isRunning(); }));
    EXPECT_TRUE(shell.start("true")) << "a finished shell can run the next command";
    ASSERT_TRUE(runEventLoopUntil([&] { return !shell.isRunning(); }));
}

TEST(AsyncShell, KillEndsTheCommandAndWhatItStarted)
{
    AsyncShell shell;
    Recorder recorder(shell);
    // Prints the background process's id, then waits, so the shell is still running when it is
    // killed.
    ASSERT_TRUE(shell.start("sleep 1000 & echo $!; wait"));
    ASSERT_TRUE(runEventLoopUntil([&] { return !recorder.output.isEmpty(); }));
    const qint64 background = recorder.output.trimmed().toLongLong();
    // toLongLong gives 0 for text that is no number, which would make the later /proc check
    // meaningless.
    ASSERT_GT(background, 0);
    const qint64 child = shell.processId();

    shell.kill();
    ASSERT_TRUE(runEventLoopUntil([&] { return recorder.completed(); }));
    // Death by a signal is reported the way shells do it: 128 + 9 = 137.
    EXPECT_EQ(shell.exitCode(), 128 + SIGKILL);
    EXPECT_EQ(processState(child), 0) << "the shell's child is reaped";
    // The background process is no child of ours: it must have died, whoever collects it.
    EXPECT_TRUE(runEventLoopUntil([&] {
        const char state = processState(background);
        return state == 0 || state == 'Z';
    }));
}

TEST(AsyncShell, ChildOutlivingItsShellObjectIsReaped)
{
    auto shell = std::make_unique<AsyncShell>();
    ASSERT_TRUE(shell->start("sleep 1"));
    const qint64 pid = shell->processId();
    ASSERT_GT(pid, 0);
    shell.reset();
    EXPECT_NE(processState(pid), 0) << "destroying the shell does not stop its child";

    // A zombie keeps its /proc entry and reads 'Z', so 0 comes only after the child has been
    // reaped, here with its AsyncShell already gone.
    EXPECT_TRUE(runEventLoopUntil([&] { return processState(pid) == 0; })) << "left a zombie";
}

TEST(AsyncShell, HandlerMayDeleteTheShell)
{
    auto* shell = new AsyncShell;
    bool deleted = false;
    QObject::connect(shell, &QObject::destroyed, [&] { deleted = true; });
    // Deletes the sender during its own signal, so the code that emits completed must not touch
    // the object afterwards.
    QObject::connect(shell, &AsyncShell::completed, [&] { delete shell; });
    ASSERT_TRUE(shell->start("echo bye"));
    EXPECT_TRUE(runEventLoopUntil([&] { return deleted; }));
}
