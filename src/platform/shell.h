// The synchronous shell: runs a command to its end and returns its whole output and exit code.
// It blocks the calling code (and the GUI) until the command has ended; no events are processed.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// Bounds of one run. When one is passed, the command's process group (the command and everything it
// started) is killed, the command is collected and the result says which bound stopped it.
struct ShellLimits {
    int timeLimitMs = 0;       // from the start; 0: none
    qsizetype outputLimit = 0; // bytes of output; 0: none
};

enum class ShellStop { None, TimeLimit, OutputLimit };

struct ShellResult {
    // The exit status; 128 + N when signal N ended the command; -1 when it could not be started.
    int exitCode = -1;
    // Standard output and error together, in the order written, read as text::fromBytes reads
    // bytes (UTF-8, and every other byte kept). When the command could not be started: why.
    QString output;
    // The bound that ended the command (its output is then what came before, and never complete).
    ShellStop stoppedBy = ShellStop::None;
};

// Runs `/bin/sh -c command`. Never pass user text inside `command` unquoted: use runProgram.
ShellResult runShell(const QString& command, const ShellLimits& limits = {});
// The same with exactly this environment ("NAME=value" entries) in place of the program's, which
// another thread may change meanwhile.
ShellResult runShellWithEnvironment(const QString& command, const QByteArrayList& environment,
                                    const ShellLimits& limits = {});

// Runs `program` with `arguments` directly, without a shell, so no argument is ever interpreted.
// `input`, when not empty, is written to the program's standard input, which is then closed
// (passwords travel this way, never in the arguments); otherwise standard input is /dev/null.
// A program without "/" is looked up in PATH.
ShellResult runProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {});

// A program started before its standard input is at hand: `program` starts at once with `arguments`
// (no shell, as runProgram), so that its own start-up overlaps the caller's work, and reads its
// standard input (a pipe) once finish() gives it; its standard error is discarded. Destroyed
// unfinished, it is killed with everything it started and collected, so a run the caller no longer
// wants never reads anything.
class ProgramAwaitingInput {
public:
    ProgramAwaitingInput(const QString& program, const QStringList& arguments, const ShellLimits& limits = {});
    ~ProgramAwaitingInput();
    ProgramAwaitingInput(const ProgramAwaitingInput&) = delete;
    ProgramAwaitingInput& operator=(const ProgramAwaitingInput&) = delete;

    // Writes `input` to the program's standard input, closes it and waits for the program's end, as
    // runShell does; the limits count from this call. Called once, from any one thread.
    ShellResult finish(const QByteArray& input);

private:
    struct Child;
    std::unique_ptr<Child> m_child;
    ShellLimits m_limits;
};

// Quotes `text` for a /bin/sh command line: the result is read by the shell as exactly `text`.
QString shellQuote(const QString& text);

} // namespace platform
