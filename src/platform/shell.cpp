/*
 * Runs child processes synchronously and gathers their output, exit code and the limit that
 * stopped them. The run functions spawn a child and hand it to collect(), a poll loop that feeds
 * input, drains output, checks the limits and reaps the child. ProgramAwaitingInput splits these
 * halves: its constructor spawns, finish() collects, and its destructor kills and reaps a started
 * child that was not finished.
 */
#include "platform/shell.h"

#include "platform/child_process.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

#include <poll.h>
#include <sys/wait.h>

namespace platform {

namespace {

// Waits for the child to end, collecting its output and feeding its input meanwhile. The command
// is over when the child itself has ended: what it wrote is then drained, but a background process
// it left behind with the pipe open is not waited for.
ShellResult collect(SpawnedChild& child, QByteArray input, const ShellLimits& limits)
{
    using Clock = std::chrono::steady_clock;
    // On the steady clock, so setting the system time does not move the deadline. It counts from
    // this call, not from the spawn.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.timeLimitMs);
    // One byte past the limit is enough to know it was passed.
    const qsizetype readLimit = limits.outputLimit > 0 ? limits.outputLimit + 1 : -1;
    QByteArray output;
    // How much may still be read, -1 meaning no bound. With a limit of 100 and 60 bytes held, it
    // is 41.
    const auto room = [&] { return readLimit < 0 ? qsizetype(-1) : std::max<qsizetype>(0, readLimit - output.size()); };
    ShellStop stop = ShellStop::None;
    bool outputOpen = true;
    // Closing the pipe once the input is used up gives the child its end of file; input that does
    // not fit yet is left for the loop.
    if (child.inputFd >= 0 && (!writeAvailable(child.inputFd, input) || input.isEmpty()))
        closeFd(child.inputFd);

    int status = 0;
    bool ended = false;
    while (!ended) {
        pollfd fds[3];
        nfds_t count = 0;
        if (outputOpen)
            fds[count++] = {child.outputFd, POLLIN, 0};
        if (child.inputFd >= 0)
            fds[count++] = {child.inputFd, POLLOUT, 0};
        if (child.exitFd >= 0)
            fds[count++] = {child.exitFd, POLLIN, 0};
        // Without a pidfd the end of the child is noticed by polling waitpid.
        int timeout = child.exitFd >= 0 ? -1 : 20;
        if (limits.timeLimitMs > 0) {
            // Rounded up so that the last fraction of a millisecond does not become a zero timeout
            // and a busy loop. The clamp keeps the value within int; a longer limit just takes
            // more rounds.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            const int bounded = int(std::clamp<long long>(left, 0, 60000));
            timeout = timeout < 0 ? bounded : std::min(timeout, bounded);
        }
        if (count > 0 || limits.timeLimitMs > 0) {
            // An interrupted poll goes on with the round, since the steps below try each
            // descriptor without looking at revents.
            if (::poll(count > 0 ? fds : nullptr, count, timeout) < 0 && errno != EINTR)
                break;
        }
        if (outputOpen)
            outputOpen = readAvailable(child.outputFd, output, room());
        // Output is tested first, so a round that passes both limits reports OutputLimit.
        if (limits.outputLimit > 0 && output.size() > limits.outputLimit)
            stop = ShellStop::OutputLimit;
        else if (limits.timeLimitMs > 0 && Clock::now() >= deadline)
            stop = ShellStop::TimeLimit;
        if (stop != ShellStop::None) {
            // The command and whatever it started: a shell does not pass a signal on.
            ::kill(-child.pid, SIGKILL);
            ::kill(child.pid, SIGKILL);
            // Reaps the killed child so no zombie stays behind; an interrupted wait is repeated.
            while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
            }
            ended = true;
            outputOpen = false;
            // Drops the extra byte that was read only to detect the overrun.
            if (limits.outputLimit > 0)
                output.truncate(limits.outputLimit);
            break;
        }
        if (child.inputFd >= 0 && (!writeAvailable(child.inputFd, input) || input.isEmpty()))
            closeFd(child.inputFd);

        // With no output left to wait for and no time limit, a blocking wait costs nothing.
        const int flags = (outputOpen || child.inputFd >= 0 || limits.timeLimitMs > 0) ? WNOHANG : 0;
        // With WNOHANG this returns 0 while the child still runs, which takes neither branch and
        // starts another round.
        const pid_t r = ::waitpid(child.pid, &status, flags);
        if (r == child.pid)
            ended = true;
        else if (r < 0 && errno != EINTR)
            break;
    }
    // The pipe can still hold the child's last bytes after it has ended. They may pass the limit
    // too, so a command that ended by itself can also report OutputLimit, with its own exit code.
    if (outputOpen) {
        readAvailable(child.outputFd, output, room());
        if (limits.outputLimit > 0 && output.size() > limits.outputLimit) {
            stop = ShellStop::OutputLimit;
            output.truncate(limits.outputLimit);
        }
    }
    closeFd(child.outputFd);
    closeFd(child.inputFd);
    closeFd(child.exitFd);
    return {ended ? exitCodeFromWaitStatus(status) : -1, text::fromBytes(output), stop};
}

ShellResult run(const QString& program, const QStringList& arguments, const QByteArray& input,
               const ShellLimits& limits = {}, const QByteArrayList* environment = nullptr)
{
    SpawnedChild child = spawnChild(program, arguments, !input.isEmpty(), environment);
    // A failed start carries its reason in the output, with exit code -1.
    if (!child.started())
        return {-1, child.error};
    return collect(child, input, limits);
}

} // namespace

ShellResult runShell(const QString& command, const ShellLimits& limits)
{
    return run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, {}, limits);
}

ShellResult runShellWithEnvironment(const QString& command, const QByteArrayList& environment,
                                    const ShellLimits& limits)
{
    return run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, {}, limits, &environment);
}

ShellResult runProgram(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    return run(program, arguments, input);
}

struct ProgramAwaitingInput::Child {
    SpawnedChild spawned;
    bool finished = false;
};

ProgramAwaitingInput::ProgramAwaitingInput(const QString& program, const QStringList& arguments,
                                           const ShellLimits& limits)
    : m_child(std::make_unique<Child>()), m_limits(limits)
{
    // Asks for the input pipe in every case, as the input is not known yet.
    m_child->spawned = spawnChild(program, arguments, true, nullptr, true);
}

ProgramAwaitingInput::~ProgramAwaitingInput()
{
    SpawnedChild& child = m_child->spawned;
    // A child that finish() took over is left alone here: once it is reaped, its pid may belong to
    // another process.
    if (m_child->finished || !child.started())
        return;
    ::kill(-child.pid, SIGKILL);
    ::kill(child.pid, SIGKILL);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    closeFd(child.outputFd);
    closeFd(child.inputFd);
    closeFd(child.exitFd);
}

ShellResult ProgramAwaitingInput::finish(const QByteArray& input)
{
    // Set before collecting, so the destructor does not signal or close what collect() has dealt
    // with.
    m_child->finished = true;
    SpawnedChild& child = m_child->spawned;
    if (!child.started())
        return {-1, child.error};
    return collect(child, input, m_limits);
}

QString shellQuote(const QString& text)
{
    QString quoted = text;
    // Nothing can be escaped inside single quotes, so each quote ends the quoting, adds an escaped
    // quote and starts it again: it's becomes 'it'\''s'. Empty text becomes '', still one
    // argument.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace platform
