/*
 * Starts child processes with posix_spawn, moves bytes through their pipes and collects them when
 * they end. spawnChild returns non-blocking pipe ends for readAvailable and writeAvailable, while
 * spawnHeld returns a child only together with a pidfd for it. An ended child keeps its PID until
 * it is reaped, so waitForEnd, killAndReap or reapWhenEnded should take each child once.
 */
#include "platform/child_process.h"

#include "platform/child_signal.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Children that outlived their shell object: polled until each has ended and been collected.
class Reaper {
public:
    static Reaper& instance()
    {
        static Reaper* reaper = new Reaper; // lives to the end of the program, like its children
        return *reaper;
    }

    void add(pid_t pid)
    {
        // Sweeping at once collects a child that has already ended without waiting for the timer.
        pids_.push_back(pid);
        sweep();
    }

private:
    void sweep()
    {
        std::erase_if(pids_, [](pid_t pid) {
            int status = 0;
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            // waitpid gives 0 for a child still running, which stays listed. ECHILD means there is
            // nothing left to collect under this PID, so it is dropped too.
            return r == pid || (r < 0 && errno == ECHILD);
        });
        if (pids_.empty() || !QCoreApplication::instance()) {
            if (timer_)
                timer_->stop();
            return;
        }
        // The timer belongs to the application object and is deleted with it; the QPointer then
        // turns null, so a stale timer is not used here.
        if (!timer_) {
            timer_ = new QTimer(QCoreApplication::instance());
            timer_->setInterval(100);
            QObject::connect(timer_, &QTimer::timeout, [this] { sweep(); });
        }
        if (!timer_->isActive())
            timer_->start();
    }

    std::vector<pid_t> pids_;
    QPointer<QTimer> timer_;
};

// Ignoring SIGPIPE keeps a write to a child that has gone from ending this program; children get
// the default action back (see spawnChild), so pipelines inside a command behave as in a terminal.
void ignoreSigpipeOnce()
{
    static const bool done = [] {
        ::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

// Ties both spawn structures to a scope, so each return path of spawnChild destroys them.
struct SpawnResources {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnResources()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnResources()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

} // namespace

// Resets the caller's variable to -1, so a second call on it does not close a number that has
// since been given to another file.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Starts program in a process group of its own, with standard output and, unless discarded,
// standard error on one pipe. On failure error is set and no pipe end stays open; without input,
// inputFd is -1.
SpawnedChild spawnChild(const QString& program, const QStringList& arguments, bool withInput,
                        const QByteArrayList* environment, bool discardErrors)
{
    ignoreSigpipeOnce();
    SpawnedChild child;
    int output[2] = {-1, -1};
    int input[2] = {-1, -1};
    if (::pipe2(output, O_CLOEXEC) != 0 || (withInput && ::pipe2(input, O_CLOEXEC) != 0)) {
        child.error = QStringLiteral("cannot create a pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        for (int* fd : {&output[0], &output[1], &input[0], &input[1]})
            closeFd(*fd);
        return child;
    }

    SpawnResources spawn;
    if (withInput)
        posix_spawn_file_actions_adddup2(&spawn.actions, input[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&spawn.actions, output[1], STDOUT_FILENO);
    if (discardErrors)
        posix_spawn_file_actions_addopen(&spawn.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&spawn.actions, output[1], STDERR_FILENO);
    // Nothing else of this program (other children's pipes above all) leaks into the child.
    posix_spawn_file_actions_addclosefrom_np(&spawn.actions, STDERR_FILENO + 1);

    sigset_t defaults;
    // Ignored signals and the signal mask survive exec, so both are reset here; otherwise the
    // child would inherit this program's ignored SIGPIPE.
    sigfillset(&defaults);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    posix_spawnattr_setsigdefault(&spawn.attributes, &defaults);
    posix_spawnattr_setsigmask(&spawn.attributes, &unblocked);
    // Group 0 makes the child the leader of a new group whose ID is its PID, so a signal to that
    // group also reaches the processes it starts there.
    posix_spawnattr_setpgroup(&spawn.attributes, 0);
    posix_spawnattr_setflags(&spawn.attributes,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    const QByteArray file = program.toLocal8Bit();
    std::vector<QByteArray> storage;
    storage.reserve(arguments.size() + 1);
    storage.push_back(file);
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    // The pointers lead into storage, which must stay unchanged until the spawn call has returned.
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (environment) {
        for (const QByteArray& entry : *environment)
            envp.push_back(const_cast<char*>(entry.constData()));
        envp.push_back(nullptr);
    }

    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, file.constData(), &spawn.actions, &spawn.attributes, argv.data(),
                                  environment ? envp.data() : environ);
    // The child has its own copies by now. Were output[1] kept open here, reading the output would
    // never reach its end.
    closeFd(output[1]);
    closeFd(input[0]);
    if (rc != 0) {
        child.error = QStringLiteral("%1: %2").arg(program, QString::fromLocal8Bit(std::strerror(rc)));
        closeFd(output[0]);
        closeFd(input[1]);
        return child;
    }

    child.pid = pid;
    child.outputFd = output[0];
    child.inputFd = input[1];
    ::fcntl(child.outputFd, F_SETFL, ::fcntl(child.outputFd, F_GETFL) | O_NONBLOCK);
    if (child.inputFd >= 0)
        ::fcntl(child.inputFd, F_SETFL, ::fcntl(child.inputFd, F_GETFL) | O_NONBLOCK);
    child.exitFd = pidfdOfChild(pid);
    return child;
}

// The child must not have been reaped yet, or the PID could already name another process. Gives -1
// on failure.
int pidfdOfChild(pid_t child)
{
    if (child <= 0)
        return -1;
    // Called directly: glibc's header for it lacks C linkage in C++.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (pidfd >= 0)
        ::fcntl(pidfd, F_SETFD, FD_CLOEXEC);
    return pidfd;
}

HeldChild spawnHeld(const char* path, const posix_spawn_file_actions_t* actions, char* const argv[],
                    char* const envp[])
{
    HeldChild child;
    // If the kernel reaped children by itself, the PID could be reused before the pidfd is opened,
    // so nothing is started.
    if (kernelReapsChildren())
        return child;
    pid_t pid = -1;
    child.spawnError = ::posix_spawn(&pid, path, actions, nullptr, argv, envp);
    if (child.spawnError != 0)
        return child;
    // With SIGCHLD not ignored a child stays until this process reaps it, so its PID still names it here.
    child.pidfd = pidfdOfChild(pid);
    if (child.pidfd < 0) {
        killAndReap(pid);
        return child;
    }
    child.pid = pid;
    return child;
}

// Blocks until the child ends and reaps it. Gives nullopt when there is no status to be had, for
// instance because the child was already collected.
std::optional<int> waitForEnd(pid_t child)
{
    if (child <= 0)
        return std::nullopt;
    int status = 0;
    pid_t collected = -1;
    while ((collected = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (collected != child)
        return std::nullopt;
    return status;
}

// SIGKILL cannot be caught or ignored, which lets the wait block without a time limit. Call it
// only for a child not yet reaped, as the PID may otherwise belong to another process.
void killAndReap(pid_t child)
{
    if (child <= 0)
        return;
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Follows the shells' convention: exit code 3 gives 3, and an end by SIGKILL (9) gives 137.
int exitCodeFromWaitStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

void reapWhenEnded(pid_t pid)
{
    if (pid > 0)
        Reaper::instance().add(pid);
}

// Returns true while more may come, false at the end of the stream or on an error. A negative
// limit means none. The limit is checked between blocks, so it can be overshot: with 100000, two
// full reads append 131072 bytes.
bool readAvailable(int fd, QByteArray& into, qsizetype limit)
{
    char block[65536];
    qsizetype taken = 0;
    for (;;) {
        if (limit >= 0 && taken >= limit)
            return true;
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0) {
            into.append(block, n);
            taken += n;
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// Removes from pending what the pipe accepted. True with bytes left means the pipe is full and the
// call should be repeated later; false means the write failed, as with EPIPE once the reader has
// gone.
bool writeAvailable(int fd, QByteArray& pending)
{
    while (!pending.isEmpty()) {
        const ssize_t n = ::write(fd, pending.constData(), pending.size());
        if (n > 0) {
            pending.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
    return true;
}

} // namespace platform
