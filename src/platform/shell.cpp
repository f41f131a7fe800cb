#include "platform/shell.h"

#include "platform/child_process.h"

#include <cerrno>

#include <poll.h>
#include <sys/wait.h>

namespace platform {

namespace {

// Waits for the child to end, collecting its output and feeding its input meanwhile. The command
// is over when the child itself has ended: what it wrote is then drained, but a background process
// it left behind with the pipe open is not waited for.
ShellResult collect(SpawnedChild& child, QByteArray input)
{
    QByteArray output;
    bool outputOpen = true;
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
        if (count > 0) {
            // Without a pidfd the end of the child is noticed by polling waitpid.
            const int timeout = child.exitFd >= 0 ? -1 : 20;
            if (::poll(fds, count, timeout) < 0 && errno != EINTR)
                break;
        }
        if (outputOpen)
            outputOpen = readAvailable(child.outputFd, output);
        if (child.inputFd >= 0 && (!writeAvailable(child.inputFd, input) || input.isEmpty()))
            closeFd(child.inputFd);

        // With no output left to wait for, a blocking wait costs nothing.
        const int flags = (outputOpen || child.inputFd >= 0) ? WNOHANG : 0;
        const pid_t r = ::waitpid(child.pid, &status, flags);
        if (r == child.pid)
            ended = true;
        else if (r < 0 && errno != EINTR)
            break;
    }
    if (outputOpen)
        readAvailable(child.outputFd, output);
    closeFd(child.outputFd);
    closeFd(child.inputFd);
    closeFd(child.exitFd);
    return {ended ? exitCodeFromWaitStatus(status) : -1, QString::fromUtf8(output)};
}

ShellResult run(const QString& program, const QStringList& arguments, const QByteArray& input,
               const QByteArrayList* environment = nullptr)
{
    SpawnedChild child = spawnChild(program, arguments, !input.isEmpty(), environment);
    if (!child.started())
        return {-1, child.error};
    return collect(child, input);
}

} // namespace

ShellResult runShell(const QString& command)
{
    return run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, {});
}

ShellResult runShellWithEnvironment(const QString& command, const QByteArrayList& environment)
{
    return run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, {}, &environment);
}

ShellResult runProgram(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    return run(program, arguments, input);
}

QString shellQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace platform
